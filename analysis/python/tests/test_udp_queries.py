"""The queries against a stand-in of the analysis control program: replies, silence, odd bytes,
other threads meanwhile."""
import os
import struct
import subprocess
import sys
import threading
import time
import unittest

import i4720
from fakepeer import FakePeer

HW_STATE, OPERATION_ACTIVE, OPERATION_STATUS = 0, 16, 18


def hw_state(valve_bytes=b"\x00" * 6, firmware=b"DEMO VER", fan_hz=0):
    """An SHWState as its 236 raw bytes, the fields these tests read at their offsets."""
    state = bytearray(236)
    struct.pack_into("<f", state, 24, 25.0)  # flBlockTemp
    state[64:70] = valve_bytes
    struct.pack_into("<H", state, 70, 65535)  # uiStatusReplies
    state[85] = 3  # ubValveTries
    struct.pack_into("<H", state, 86, 65534)  # uiValvesTakenAt
    struct.pack_into("<H", state, 162, 65533)  # uiValvesLastTryBeforeMs
    struct.pack_into("<I", state, 72, fan_hz)
    state[92] = 2  # fIsInit, any byte other than 0 being true
    state[192:204] = firmware.ljust(12, b"\x00")[:12]
    state[204:208] = b"ABC\x00"  # szChipID, right after a firmware text of all 12 bytes
    return bytes(state)


def status(cycle, text=b""):
    """An SStatus as its 236 raw bytes."""
    record = bytearray(236)
    struct.pack_into("<HH", record, 0, 1, 1)  # ceAnalyze, ceIdleRun
    struct.pack_into("<iiiiiii", record, 8, 1, -1, 0, -1, 0, cycle, 3)
    struct.pack_into("<fH", record, 36, 0.5, 0)
    record[42:42 + len(text)] = text
    return bytes(record)


class Replies(unittest.TestCase):
    def serve(self, answer):
        peer = FakePeer(answer)
        self.addCleanup(peer.close)
        return peer

    def test_replies_are_read_byte_by_byte(self):
        replies = {HW_STATE: hw_state(bytes([2, 0, 1, 0, 255, 0]), b"\xffV1.2.3-rc4\xc3", fan_hz=1200),
                   OPERATION_STATUS: status(2, "Zyklus 3 von 3 – P2".encode()), OPERATION_ACTIVE: b"\x07"}
        self.serve(lambda request, payload: replies.get(request))
        self.assertTrue(i4720.UDPIsReady())
        s = i4720.UDPGetHWState()
        self.assertEqual(s.afValveOpen, (True, False, True, False, True, False))
        self.assertIs(s.fIsInit, True)
        self.assertEqual(s.uiFanSpeedHz, 1200)
        self.assertEqual((s.uiStatusReplies, s.ubValveTries, s.uiValvesTakenAt), (65535, 3, 65534))
        self.assertEqual(s.uiValvesLastTryBeforeMs, 65533)
        self.assertEqual(s.flBlockTemp, 25.0)
        self.assertEqual(s.szFirmwareVersion, "\ufffdV1.2.3-rc4\ufffd")
        self.assertEqual(s.szChipID, "ABC")
        st = i4720.UDPGetOperationStatus()
        self.assertEqual((st.eOperation, st.iCycle, st.iCycleNum, st.flFractionComplete),
                         (i4720.EOperation.ceAnalyze, 2, 3, 0.5))
        self.assertEqual(st.szStatus, "Zyklus 3 von 3 – P2")
        self.assertIs(i4720.UDPHWIsOperationActive(), True)

    def test_no_reply_gives_the_defaults_after_about_two_seconds(self):
        self.serve(lambda request, payload: None)
        # (query, default)
        cases = [(i4720.UDPIsReady, False), (lambda: i4720.UDPGetHWState().szChipID, "CHIP ID"),
                 (i4720.UDPHWIsTemperatureStable, False)]
        for query, default in cases:
            with self.subTest(default=default):
                start = time.monotonic()
                self.assertEqual(query(), default)
                self.assertGreater(time.monotonic() - start, 1.5)
                self.assertLess(time.monotonic() - start, 5.0)

    def test_a_reply_of_another_size_gives_the_default(self):
        replies = {OPERATION_STATUS: status(2)[:235], HW_STATE: hw_state(fan_hz=5) + b"\x00"}
        self.serve(lambda request, payload: replies.get(request))
        self.assertEqual(i4720.UDPGetOperationStatus().iCycle, -1)
        self.assertEqual(i4720.UDPGetHWState().uiFanSpeedHz, 0)

    def test_other_threads_run_while_a_query_waits(self):
        self.serve(lambda request, payload: None)
        done = threading.Event()
        result = []
        thread = threading.Thread(target=lambda: (result.append(i4720.UDPIsReady()), done.set()))
        thread.start()
        counted = 0
        while not done.is_set():
            counted += 1
            time.sleep(0.001)
        thread.join()
        self.assertEqual(result, [False])
        self.assertGreater(counted, 100)

    def test_threads_querying_at_once_each_get_their_reply(self):
        # Slow replies, so that the threads' queries overlap.
        def answer(request, payload):
            time.sleep(0.01)
            return {HW_STATE: hw_state(fan_hz=77), OPERATION_STATUS: status(5)}.get(request)

        self.serve(answer)
        results = {"state": [], "status": []}

        def query_states():
            results["state"] += [i4720.UDPGetHWState().uiFanSpeedHz for _ in range(15)]

        def query_statuses():
            results["status"] += [i4720.UDPGetOperationStatus().iCycle for _ in range(15)]

        threads = [threading.Thread(target=query_states), threading.Thread(target=query_statuses)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(results, {"state": [77] * 15, "status": [5] * 15})


# The start of a script for a network namespace of its own: its only ephemeral port is 40000.
ONE_EPHEMERAL_PORT = r"""
try:
    with open("/proc/sys/net/ipv4/ip_local_port_range", "w") as f:
        f.write("40000 40000\n")
except OSError as e:
    sys.exit("cannot narrow the ephemeral ports: %s" % e)
"""


# In a network namespace of its own whose only ephemeral port is taken: the queries fail and the
# interpreter goes on; once the port is free again, the next query is answered.
NO_FREE_PORT = r"""
import socket
import sys
import i4720
from fakepeer import FakePeer
""" + ONE_EPHEMERAL_PORT + r"""
taken = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
taken.bind(("127.0.0.1", 0))
peer = FakePeer(lambda request, payload: bytes(236) if request == 0 else None)
print(i4720.UDPIsReady(), i4720.UDPGetHWState().szChipID, flush=True)
taken.close()
print(i4720.UDPIsReady(), flush=True)
peer.close()
"""


# In a network namespace of its own whose only ephemeral port the client holds: the server answers
# the first query (cycle 1) after the client has given up, or as soon as the next query comes, and
# every later one at once (cycle 2). The late reply must not answer the next query; once it has
# come, the port serves queries again.
LATE_REPLY = r"""
import socket
import sys
import threading
import i4720
""" + ONE_EPHEMERAL_PORT + r"""
FIRST, LATER = sys.argv[1:3]
server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
server.bind(("127.0.0.1", 1337))
late_reply_sent = threading.Event()


def serve():
    query, first = server.recvfrom(4096)
    server.settimeout(3)
    try:
        pending = [server.recvfrom(4096)]
    except socket.timeout:
        pending = []
    server.sendto(bytes.fromhex(FIRST), first)
    late_reply_sent.set()
    server.settimeout(None)
    while True:
        query, sender = pending.pop() if pending else server.recvfrom(4096)
        server.sendto(bytes.fromhex(LATER), sender)


threading.Thread(target=serve, daemon=True).start()
print(i4720.UDPGetOperationStatus().iCycle, flush=True)
print(i4720.UDPGetOperationStatus().iCycle, flush=True)
late_reply_sent.wait(20)
print(i4720.UDPGetOperationStatus().iCycle, flush=True)
"""


class NoFreeLocalPort(unittest.TestCase):
    def run_in_own_network(self, script, *args):
        own_network = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../scripts/own-network.sh")
        if os.geteuid() != 0 or subprocess.run([own_network, "true"], capture_output=True).returncode != 0:
            self.skipTest("a network namespace of its own needs root")
        r = subprocess.run([own_network, sys.executable, "-c", script, *args], capture_output=True, text=True,
                           timeout=30)
        if r.stderr.startswith("cannot narrow the ephemeral ports"):
            self.skipTest(r.stderr)
        return r

    def test_queries_fail_and_the_interpreter_lives_until_a_port_is_free(self):
        start = time.monotonic()
        r = self.run_in_own_network(NO_FREE_PORT)
        self.assertEqual((r.returncode, r.stdout), (0, "False CHIP ID\nTrue\n"), r.stderr)
        # Each failed query waited as one that got no answer does.
        self.assertGreater(time.monotonic() - start, 3.5)

    def test_a_late_reply_to_the_only_port_does_not_answer_the_next_query(self):
        r = self.run_in_own_network(LATE_REPLY, status(1).hex(), status(2).hex())
        self.assertEqual((r.returncode, r.stdout), (0, "-1\n-1\n2\n"), r.stderr)


if __name__ == "__main__":
    unittest.main()
