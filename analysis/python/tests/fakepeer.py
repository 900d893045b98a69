"""A stand-in for the analysis control program's request server: a UDP socket on 127.0.0.1:1337
that records every datagram and answers through a function of the test."""
import queue
import socket
import struct
import threading
import time

ADDRESS = ("127.0.0.1", 1337)


class FakePeer:
    def __init__(self, answer=None):
        """answer(request id, payload) gives the reply's bytes, or None for no reply."""
        self.answer = answer
        self.datagrams = queue.Queue()
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        # Another run's test may hold the port for a moment.
        deadline = time.monotonic() + 30
        while True:
            try:
                self.sock.bind(ADDRESS)
                break
            except OSError:
                if time.monotonic() > deadline:
                    self.sock.close()
                    raise
                time.sleep(0.1)
        self.sock.settimeout(0.05)
        self.running = True
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        while self.running:
            try:
                data, sender = self.sock.recvfrom(65536)
            except socket.timeout:
                continue
            self.datagrams.put((data, sender))
            if self.answer and len(data) >= 8:
                reply = self.answer(struct.unpack_from("<i", data)[0], data[8:])
                if reply is not None:
                    self.sock.sendto(reply, sender)

    def next(self, timeout=2.0):
        """The next datagram's bytes and sender; queue.Empty when none came in time."""
        return self.datagrams.get(timeout=timeout)

    def close(self):
        self.running = False
        self.thread.join()
        self.sock.close()


def datagram(request_id, payload=b""):
    return struct.pack("<iI", request_id, len(payload)) + payload
