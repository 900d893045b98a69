"""The requests as the analysis control program receives them: exact datagrams, and nothing at all
from a call whose arguments are refused."""
import os
import queue
import struct
import unittest

import i4720
from fakepeer import FakePeer, datagram

# The default SAnalysisParameters as its 264 raw bytes (little-endian, natural alignment).
DEFAULT_ANALYSIS = struct.pack("<IHHH2xf??2xiiifif H2xif ?3xii ?3xii fffff ?3xfi 9d 32s 6d",
                               0, 0, 0, 0, 20.0, True, False, 0, 0, 10, 19.5, 10, 19.5, 0, 0, 0.005,
                               False, 0, 0, False, 0, 0, 0, 0, 0, 0, 0, False, 0, 0,
                               0, 20, 0, 0, 20, 0, 0, 20, 0, b"", 0, 10, 10, 10, 20, 0)


def wait_time(pre, post, ms):
    w = i4720.SWaitTime()
    w.uiWaitTimeMS, w.afPreValveState, w.afPostValveState = ms, pre, post
    return w


def gas_analysis():
    p = i4720.SAnalysisParameters()
    p.uiAnlID, p.szGasName, p.eFillDirection = 4242, "Helium", i4720.EFillDirection.ceFillReference
    return p


class Requests(unittest.TestCase):
    def setUp(self):
        self.peer = FakePeer()
        self.addCleanup(self.peer.close)

    def assertSends(self, expected):
        for payload in expected:
            self.assertEqual(self.peer.next()[0].hex(), payload.hex())

    def assertSentNothing(self):
        # The marker goes out after the call: had the call sent anything, that would come first.
        i4720.UDPNotifyAnalysisSeen()
        self.assertSends([datagram(35)])

    def test_exact_datagrams(self):
        # (call, datagrams)
        cases = [
            (lambda: i4720.UDPScriptOperation(7, "abc"), [bytes.fromhex("1C000000 07000000 07000000 616263")]),
            (lambda: i4720.UDPSetTempControl(1.5, 300), [bytes.fromhex("06000000 06000000 0000C03F 2C01")]),
            (lambda: i4720.UDPStartAnalysis(i4720.SAnalysisParameters()),
             [bytes.fromhex("16000000 08010000") + DEFAULT_ANALYSIS]),
            (lambda: i4720.UDPSetTranslationLocale("de_DE", "Europe/Berlin"),
             [bytes.fromhex("11270000 05000000 64655F4445"), datagram(10002, b"Europe/Berlin")]),
            (lambda: i4720.UDPSetConfig(False, 20.0),
             [datagram(1, b"\x00" + struct.pack("<f", 20.0))]),
            (lambda: i4720.UDPOpenValve(i4720.EValve.ceVentValve), [datagram(3, struct.pack("<i", 4))]),
            (lambda: i4720.UDPCloseValve(0), [datagram(4, struct.pack("<i", 0))]),
            (lambda: i4720.UDPSetLEDColor(255, 0, 7), [datagram(5, bytes([255, 0, 7]))]),
            (lambda: i4720.UDPSetPressureCal(1.0, 2.5, -3.0), [datagram(9, struct.pack("<fff", 1.0, 2.5, -3.0))]),
            (lambda: i4720.UDPSetValvesAndWaitTime(wait_time((1, 0, 0, 0, 0, 1), (0, 1, 0, 0, 0, 0), 1500)),
             [datagram(13, struct.pack("<I6B6B", 1500, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0))]),
            (lambda: i4720.UDPHWTempCalibration(5, i4720.ETempChannel.ceTempChannelInlet),
             [datagram(25, struct.pack("<IH", 5, 1))]),
            (lambda: i4720.UDPOtherOperation(9, 4), [datagram(27, struct.pack("<Ii", 9, 4))]),
            (lambda: i4720.UDPSetDiagnosticLog(True, "diag.log"), [datagram(33, b"\x01diag.log")]),
            (lambda: i4720.UDPSetScriptStatus("Schritt 2 – läuft"),
             [datagram(34, "Schritt 2 – läuft".encode())]),
            (lambda: i4720.UDPSetScriptStatus("x" * 4088), [datagram(34, b"x" * 4088)]),
            (lambda: i4720.UDPNotifyMessageShown(True), [datagram(36, b"\x01")]),
            (lambda: i4720.UDPCancelOperation(), [datagram(19)]),
            (lambda: i4720.UDPUpdateUnitSelections('{"a":1}'), [datagram(10000, b'{"a":1}')]),
            (lambda: i4720.UDPLogQueryUserResponded(1234, 2), [bytes.fromhex("13270000 08000000 D2040000 02000000")]),
            (lambda: i4720.UDPLogQueryInputUserResponded(7, 0, "{}"),
             [datagram(10004, struct.pack("<ii", 7, 0) + b"{}")]),
        ]
        for call, expected in cases:
            with self.subTest(expected=expected[0][:4].hex()):
                self.assertIsNone(call())
                self.assertSends(expected)

    def test_a_record_travels_as_its_raw_bytes(self):
        i4720.UDPStartAnalysis(gas_analysis())
        data = self.peer.next()[0]
        self.assertEqual(len(data), 8 + 264)
        payload = data[8:]
        self.assertEqual(struct.unpack_from("<I", payload, 0)[0], 4242)
        self.assertEqual(struct.unpack_from("<H", payload, 8)[0], 1)
        self.assertEqual(payload[184:216], b"Helium".ljust(32, b"\x00"))

    def test_refused_calls_send_nothing(self):
        # (call, exception)
        cases = [
            (lambda: i4720.UDPSetLEDColor(256, 0, 0), OverflowError),
            (lambda: i4720.UDPSetLEDColor(-1, 0, 0), OverflowError),
            (lambda: i4720.UDPSetTempControl(1.5, 65536), OverflowError),
            (lambda: i4720.UDPSetTempControl(1e39, 1), OverflowError),
            (lambda: i4720.UDPHWPressCalibration(2**32), OverflowError),
            (lambda: i4720.UDPOpenValve(6), ValueError),
            (lambda: i4720.UDPCloseValve(-1), ValueError),
            (lambda: i4720.UDPOpenValve(i4720.EValve.ceValveNum), ValueError),
            (lambda: i4720.UDPOtherOperation(1, 5), ValueError),
            (lambda: i4720.UDPOtherOperation(1, -1), ValueError),
            (lambda: i4720.UDPDownloadPCBSoftware("fw\x00.bin"), ValueError),
            (lambda: i4720.UDPScriptOperation(1, "/tmp/a.py\x00-rf"), ValueError),
            (lambda: i4720.UDPSetDiagnosticLog(True, "a\x00b"), ValueError),
            (lambda: i4720.UDPSetScriptStatus("x" * 4089), ValueError),
            (lambda: i4720.UDPScriptOperation(1, "x" * 4085), ValueError),
            (lambda: i4720.UDPSetTranslationLocale("de_DE", "x" * 4089), ValueError),
            (lambda: i4720.UDPLogQueryInputUserResponded(1, 0, "x" * 4081), ValueError),
            (lambda: i4720.UDPSetScriptStatus(b"bytes"), TypeError),
            (lambda: i4720.UDPSetScriptStatus(None), TypeError),
            (lambda: i4720.UDPSetScriptStatus("\udc80"), UnicodeEncodeError),
            (lambda: i4720.UDPHWTempCalibration(1, 1), TypeError),
            (lambda: i4720.UDPHWTempCalibration(1, i4720.ETempChannel(7)), ValueError),
            (lambda: i4720.UDPStartAnalysis(i4720.SVolumeCalibrationParameters()), TypeError),
            (lambda: i4720.UDPStartAnalysis(None), TypeError),
        ]
        for call, exception in cases:
            with self.subTest(exception=exception.__name__):
                with self.assertRaises(exception):
                    call()
                self.assertSentNothing()

    def test_a_forked_process_sends_from_a_socket_of_its_own(self):
        i4720.UDPSetScriptStatus("parent")
        _, parent_sender = self.peer.next()
        pid = os.fork()
        if pid == 0:
            try:
                i4720.UDPSetScriptStatus("child")
                i4720.UDPSetTranslationLocale("en_US", "UTC")
            finally:
                os._exit(0)
        self.assertEqual(os.waitpid(pid, 0)[1], 0)
        senders = [self.peer.next()[1] for _ in range(3)]
        self.assertEqual(len(set(senders)), 1)
        self.assertNotEqual(senders[0], parent_sender)
        i4720.UDPSetScriptStatus("parent again")
        self.assertEqual(self.peer.next()[1], parent_sender)


if __name__ == "__main__":
    unittest.main()
