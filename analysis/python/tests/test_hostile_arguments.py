"""Hostile arguments to every function that sends a request: not-a-number, the infinities, None, a
text holding NUL and bytes that are no UTF-8, in every argument and in every float of the records.
Each is refused with its exception and the analysis control program receives nothing."""
import unittest

import i4720
from fakepeer import FakePeer, datagram

NAN, INF = float("nan"), float("inf")
HOSTILE = [NAN, INF, -INF, None, "a\x00b", b"\xff\xfe"]

BOOL, INT, FLOAT, TEXT, ENUM, RECORD = "bool", "int", "float", "text", "enum", "record"


def refusal(kind, value):
    """The exception a hostile value raises as an argument of that kind."""
    if kind == FLOAT and isinstance(value, float):
        return ValueError  # the program would drop a float that is not finite
    if kind == TEXT and isinstance(value, str):
        return ValueError  # a NUL would end the text early
    return TypeError


# (function, [(kind, a valid value)]) for every request function that takes arguments.
FUNCTIONS = [
    (i4720.UDPSetConfig, [(BOOL, False), (FLOAT, 20.0)]),
    (i4720.UDPOpenValve, [(INT, 0)]),
    (i4720.UDPCloseValve, [(INT, 0)]),
    (i4720.UDPSetLEDColor, [(INT, 1), (INT, 2), (INT, 3)]),
    (i4720.UDPSetTempControl, [(FLOAT, 1.5), (INT, 300)]),
    (i4720.UDPSetBlockTempCal, [(FLOAT, 1.0), (FLOAT, 100.0), (FLOAT, 100.5)]),
    (i4720.UDPSetInletTempCal, [(FLOAT, 1.0), (FLOAT, 100.0), (FLOAT, 100.5)]),
    (i4720.UDPSetPressureCal, [(FLOAT, 1.0), (FLOAT, 2.5), (FLOAT, -3.0)]),
    (i4720.UDPSetTempTarget, [(FLOAT, 25.0)]),
    (i4720.UDPSetSimSampleVolume, [(FLOAT, 1.0)]),
    (i4720.UDPSetSimInletPressure, [(FLOAT, 20.0)]),
    (i4720.UDPDownloadPCBSoftware, [(TEXT, "fw.bin")]),
    (i4720.UDPSetValvesAndWaitTime, [(RECORD, i4720.SWaitTime())]),
    (i4720.UDPSetValvesAndWaitPressure, [(RECORD, i4720.SWaitPressure())]),
    (i4720.UDPSetValvesAndWaitEvac, [(RECORD, i4720.SWaitEvac())]),
    (i4720.UDPStartAnalysis, [(RECORD, i4720.SAnalysisParameters())]),
    (i4720.UDPStartVolumeCalibration, [(RECORD, i4720.SVolumeCalibrationParameters())]),
    (i4720.UDPStartInsertMeasurement, [(RECORD, i4720.SInsertMeasurementParameters())]),
    (i4720.UDPHWTempCalibration, [(INT, 5), (ENUM, i4720.ETempChannel.ceTempChannelBlock)]),
    (i4720.UDPHWPressCalibration, [(INT, 5)]),
    (i4720.UDPOtherOperation, [(INT, 9), (INT, 1)]),
    (i4720.UDPScriptOperation, [(INT, 7), (TEXT, "abc.py")]),
    (i4720.UDPSetIdlePurge, [(RECORD, i4720.SIdlePurgeParameters())]),
    (i4720.UDPSetPurgeFlowInfo, [(FLOAT, 15.0)]),
    (i4720.UDPSetDiagnosticLog, [(BOOL, True), (TEXT, "diag.log")]),
    (i4720.UDPSetScriptStatus, [(TEXT, "running")]),
    (i4720.UDPNotifyMessageShown, [(BOOL, True)]),
    (i4720.UDPUpdateUnitSelections, [(TEXT, '{"a":1}')]),
    (i4720.UDPSetTranslationLocale, [(TEXT, "de_DE"), (TEXT, "Europe/Berlin")]),
    (i4720.UDPLogQueryUserResponded, [(INT, 1234), (INT, 2)]),
    (i4720.UDPLogQueryInputUserResponded, [(INT, 7), (INT, 0), (TEXT, "{}")]),
]


def float_fields(record):
    """Every float of a record as (path, setter): its own attributes, those of the nested chamber
    calibration and those of each of the three inserts."""
    fields = []
    for name in dir(record):
        if name.startswith("fl"):
            fields.append((name, lambda r, v, name=name: setattr(r, name, v)))
    if hasattr(record, "sChamberCal"):
        for name in dir(record.sChamberCal):
            if name.startswith("d"):
                fields.append(("sChamberCal." + name,
                               lambda r, v, name=name: setattr(r.sChamberCal, name, v)))
    if hasattr(record, "asInsert"):
        for index in range(3):
            for name in ["dVolume", "dTemperature", "dThermalExpansion"]:
                def set_insert(r, v, index=index, name=name):
                    inserts = list(r.asInsert)
                    setattr(inserts[index], name, v)
                    r.asInsert = tuple(inserts)
                fields.append(("asInsert[%d].%s" % (index, name), set_insert))
    return fields


# The request functions of the records that hold floats.
RECORDS = [(i4720.SWaitPressure, i4720.UDPSetValvesAndWaitPressure),
           (i4720.SWaitEvac, i4720.UDPSetValvesAndWaitEvac),
           (i4720.SAnalysisParameters, i4720.UDPStartAnalysis),
           (i4720.SVolumeCalibrationParameters, i4720.UDPStartVolumeCalibration),
           (i4720.SInsertMeasurementParameters, i4720.UDPStartInsertMeasurement),
           (i4720.SIdlePurgeParameters, i4720.UDPSetIdlePurge)]


def raised(call):
    """The exception a call raises, None when it returns."""
    try:
        call()
    except Exception as e:  # noqa: BLE001 (the test compares the kind)
        return e
    return None


class HostileArguments(unittest.TestCase):
    def setUp(self):
        self.peer = FakePeer()
        self.addCleanup(self.peer.close)

    def sent(self):
        """The datagrams that came in since the last look: a marker goes out and everything before
        it is what was sent."""
        i4720.UDPNotifyAnalysisSeen()
        marker = datagram(35)
        received = []
        while True:
            data = self.peer.next()[0]
            if data == marker:
                return received
            received.append(data)

    def test_every_argument_of_every_request_function(self):
        for function, arguments in FUNCTIONS:
            valid = [value for _, value in arguments]
            with self.subTest(function=function.__name__):
                function(*valid)
                self.assertTrue(self.sent(), "the valid call sends its request")
            for position, (kind, _) in enumerate(arguments):
                for value in HOSTILE:
                    with self.subTest(function=function.__name__, position=position, value=value):
                        hostile = list(valid)
                        hostile[position] = value
                        error = raised(lambda: function(*hostile))
                        self.assertEqual(self.sent(), [])
                        self.assertIsInstance(error, refusal(kind, value))

    def test_every_float_of_every_record(self):
        self.assertEqual(len(float_fields(i4720.SAnalysisParameters())), 10 + 6 + 9)
        for cls, function in RECORDS:
            for path, setter in float_fields(cls()):
                for value in [NAN, INF, -INF]:
                    with self.subTest(record=cls.__name__, field=path, value=value):
                        record = cls()
                        setter(record, value)
                        error = raised(lambda: function(record))
                        self.assertEqual(self.sent(), [])
                        self.assertIsInstance(error, ValueError)
                        self.assertIn(path, str(error))
            with self.subTest(record=cls.__name__):
                function(cls())
                self.assertEqual(len(self.sent()), 1)


if __name__ == "__main__":
    unittest.main()
