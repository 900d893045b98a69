"""The records of the instrument-control interface: defaults, access, conversions and strictness."""
import unittest

import i4720

FLOAT32_MAX = 3.4028234663852886e38


class Defaults(unittest.TestCase):
    def test_hardware_state(self):
        s = i4720.SHWState()
        self.assertEqual(s.szFirmwareVersion, "DEMO VER")
        self.assertEqual(s.szChipID, "CHIP ID")
        self.assertEqual(s.szPCBDownloadStatus, "")
        self.assertEqual(s.afValveOpen, (False,) * 6)
        expected = {"flPressure": 0.0, "flBlockTemp": 25.0, "flInletTemp": 25.0, "flAirTemp": 25.0,
                    "flCPUTemp": 25.0, "flHeatSinkTemp": 25.0, "flDiag18": 18.0, "flDiag12": 12.0, "flDiag5": 5.0,
                    "flDiag5Analog": 5.0, "flVoltIn": 24.0, "fPressureSwitchFlow": True, "fAllowTempCtrl": True,
                    "flTempControlTarget": 20.0, "fIsInit": False, "uiFanSpeedHz": 0, "ubLEDRed": 0}
        for name, value in expected.items():
            with self.subTest(name=name):
                self.assertEqual(getattr(s, name), value)
        self.assertAlmostEqual(s.flCurrentIn, 3.1, places=6)
        for hidden in ["flDefaultTemp", "ubConfigCount"]:
            self.assertFalse(hasattr(s, hidden))

    def test_status(self):
        s = i4720.SStatus()
        self.assertEqual(s.eOperation, i4720.EOperation.ceIdle)
        self.assertEqual(s.eError, i4720.EError.ceNoError)
        self.assertEqual((s.iRefPurge, s.iPurge, s.iCycle, s.iRun, s.iCycleNum), (-1, -1, -1, 0, 0))
        self.assertEqual(s.szStatus, "")
        self.assertFalse(hasattr(s, "fNeedsTermination"))

    def test_parameters(self):
        p = i4720.SAnalysisParameters()
        expected = {"uiAnlID": 0, "eInsPrompt": i4720.EInsPrompt.ceInsPromptNone,
                    "eAnalysisMethod": i4720.EAnalysisType.ceStandardAnalysis,
                    "eFillDirection": i4720.EFillDirection.ceFillSample, "flAnalysisTemperatureC": 20.0,
                    "fDoPrePurges": True, "fUseVacuumPrep": False, "iNumberOfPurges": 10,
                    "flPurgeFillPressureGauge": 19.5, "iNumberOfCycles": 10, "flCycleFillPressureGauge": 19.5,
                    "eP1_P2_EndBy": i4720.EEndEquil.ceEndByEquilibrate, "iIntervalTime": 0, "iNumInserts": 0,
                    "fUseRunPrecision": False, "szGasName": ""}
        for name, value in expected.items():
            with self.subTest(name=name):
                self.assertEqual(getattr(p, name), value)
        self.assertAlmostEqual(p.flEquilibrationRate, 0.005, places=9)
        cal = p.sChamberCal
        self.assertEqual((cal.dFSVolumeSample, cal.dFSVolumeReference, cal.dFRVolumeSample, cal.dFRVolumeReference,
                          cal.dTemperature, cal.dThermalExpansion), (0, 10, 10, 10, 20, 0))
        self.assertEqual(i4720.SChamberCalibration().dFSVolumeSample, 10)
        self.assertEqual([(i.dVolume, i.dTemperature, i.dThermalExpansion) for i in p.asInsert], [(0, 20, 0)] * 3)

        m = i4720.SInsertMeasurementParameters()
        self.assertEqual((m.flAnalysisTemperatureC, m.flFillPressureGauge, m.iNumInserts), (20.0, 19.5, 0))
        self.assertEqual(m.sChamberCal.dFSVolumeSample, 0)
        v = i4720.SVolumeCalibrationParameters()
        self.assertEqual((v.uiCalID, v.fIsCheck, v.flFillPressureGauge, v.szGasName), (0, False, 0.0, ""))
        i = i4720.SIdlePurgeParameters()
        self.assertEqual((i.fIdlePurgeEnabled, i.flIdlePurgeFillPressureGauge, i.uiIdlePurgeDays,
                          i.lastActivityTime), (False, 5.0, 5, 0))
        w = i4720.SWaitPressure()
        self.assertEqual((w.flPressureMin, w.afPreValveState, w.afPostValveState), (0.0, (False,) * 6, (False,) * 6))


class Access(unittest.TestCase):
    def test_read_only_attributes(self):
        for record, name, value in [(i4720.SHWState(), "flPressure", 1.0), (i4720.SHWState(), "afValveOpen", (True,) * 6),
                                    (i4720.SHWState(), "szChipID", "x"), (i4720.SStatus(), "szStatus", "x")]:
            with self.subTest(name=name), self.assertRaises(AttributeError):
                setattr(record, name, value)

    def test_the_chamber_calibration_by_reference_the_inserts_as_copies(self):
        p = i4720.SAnalysisParameters()
        p.sChamberCal.dTemperature = 25.0
        self.assertEqual(p.sChamberCal.dTemperature, 25.0)
        cal = p.sChamberCal
        del p
        cal.dFSVolumeSample = 3.0  # the record lives on as long as the reference
        self.assertEqual(cal.dFSVolumeSample, 3.0)

        p = i4720.SAnalysisParameters()
        p.asInsert[0].dVolume = 4.0
        self.assertEqual(p.asInsert[0].dVolume, 0.0)
        inserts = []
        for volume in [1.0, 2.0, 3.0]:
            i = i4720.SInsertCalibration()
            i.dVolume = volume
            inserts.append(i)
        p.asInsert = tuple(inserts)
        self.assertEqual([i.dVolume for i in p.asInsert], [1.0, 2.0, 3.0])
        replaced = i4720.SChamberCalibration()
        p.sChamberCal = replaced
        self.assertEqual(p.sChamberCal.dFSVolumeSample, 10.0)
        replaced.dFSVolumeSample = 7.0
        self.assertEqual(p.sChamberCal.dFSVolumeSample, 10.0)

    def test_a_valve_tuple_cannot_change_the_record(self):
        w = i4720.SWaitTime()
        states = w.afPreValveState
        with self.assertRaises(TypeError):
            states[0] = True
        self.assertEqual(w.afPreValveState, (False,) * 6)


class Conversions(unittest.TestCase):
    def test_gas_names(self):
        # (text, stored or the exception)
        cases = [("Helium", "Helium"), ("N" * 31, "N" * 31), ("Stickstoff 5.0 – rein", "Stickstoff 5.0 – rein"),
                 ("", ""), ("N" * 32, ValueError), ("N" * 40, ValueError), ("N" * 30 + "é", ValueError),
                 ("He\x00N2", ValueError), ("\x00", ValueError),
                 (b"Helium", TypeError), (None, TypeError), (5, TypeError), ("\udc80", UnicodeEncodeError)]
        for record in [i4720.SAnalysisParameters(), i4720.SVolumeCalibrationParameters(),
                       i4720.SInsertMeasurementParameters()]:
            for text, expected in cases:
                with self.subTest(record=type(record).__name__, text=text):
                    record.szGasName = "Argon"
                    if isinstance(expected, str):
                        record.szGasName = text
                        self.assertEqual(record.szGasName, expected)
                    else:
                        with self.assertRaises(expected) as caught:
                            record.szGasName = text
                        self.assertEqual(record.szGasName, "Argon")
                        if expected is ValueError:
                            self.assertIn("szGasName", str(caught.exception))
                            self.assertIn("NUL" if "\x00" in text else "31 bytes", str(caught.exception))

    def test_valve_states(self):
        cases = [((True, False, True, False, False, True), (True, False, True, False, False, True)),
                 ([1, 0, 2, 0, 0, -1], (True, False, True, False, False, True)),
                 ((True,) * 5, TypeError), ((True,) * 7, TypeError), ([], TypeError), ("abcdef", TypeError),
                 (None, TypeError), ([1, 0, 0, 0, 0, "x"], TypeError)]
        for cls in [i4720.SWaitTime, i4720.SWaitPressure, i4720.SWaitEvac]:
            for value, expected in cases:
                with self.subTest(cls=cls.__name__, value=value):
                    w = cls()
                    if isinstance(expected, tuple):
                        w.afPostValveState = value
                        self.assertEqual(w.afPostValveState, expected)
                    else:
                        with self.assertRaises(expected):
                            w.afPostValveState = value
                        self.assertEqual(w.afPostValveState, (False,) * 6)

    def test_a_failed_assignment_leaves_the_field_unchanged(self):
        class Failing:
            """A sequence of n items whose length or item raises once it has been read k times."""
            def __init__(self, items, length_fails_after=None, item_fails_at=None):
                self.items, self.length_fails_after, self.item_fails_at = items, length_fails_after, item_fails_at
                self.lengths = 0

            def __len__(self):
                self.lengths += 1
                if self.length_fails_after is not None and self.lengths > self.length_fails_after:
                    raise RuntimeError("length fails")
                return len(self.items)

            def __getitem__(self, index):
                if index == self.item_fails_at:
                    raise RuntimeError("item fails")
                return self.items[index]

        def inserts(volume):
            result = []
            for _ in range(3):
                i = i4720.SInsertCalibration()
                i.dVolume = volume
                result.append(i)
            return tuple(result)

        w = i4720.SWaitTime()
        p = i4720.SAnalysisParameters()
        # (record, attribute, value before, a failing sequence of other values, the error)
        cases = []
        for length_fails_after, item_fails_at in [(2, None), (3, None), (None, 0), (None, 1), (None, 5)]:
            cases.append((w, "afPreValveState", (True,) * 6,
                          Failing([False] * 6, length_fails_after, item_fails_at), RuntimeError))
        for length_fails_after, item_fails_at in [(2, None), (None, 1), (None, 2)]:
            cases.append((p, "asInsert", inserts(7.0), Failing(inserts(1.0), length_fails_after, item_fails_at),
                          RuntimeError))
        cases += [(w, "afPreValveState", (True,) * 6, [None] * 6, TypeError),
                  (w, "afPostValveState", (True,) * 6, [True] * 5 + [None], TypeError),
                  (p, "asInsert", inserts(7.0), (i4720.SInsertCalibration(),) * 2 + (None,), TypeError)]
        for record, name, before, value, error in cases:
            with self.subTest(name=name, value=getattr(value, "__dict__", value)):
                setattr(record, name, before)
                with self.assertRaises(error):
                    setattr(record, name, value)
                after = getattr(record, name)
                if name == "asInsert":
                    after, before = [i.dVolume for i in after], [i.dVolume for i in before]
                self.assertEqual(after, before)

    def test_none_is_no_bool(self):
        # (record, attribute)
        cases = [(i4720.SAnalysisParameters(), "fDoPrePurges"), (i4720.SVolumeCalibrationParameters(), "fIsCheck"),
                 (i4720.SIdlePurgeParameters(), "fIdlePurgeEnabled"), (i4720.SStatus(), "fIsSuspended")]
        for record, name in cases:
            with self.subTest(name=name):
                setattr(record, name, True)
                with self.assertRaises(TypeError):
                    setattr(record, name, None)
                self.assertIs(getattr(record, name), True)
                setattr(record, name, 0)  # an integer means what Python's truth says
                self.assertIs(getattr(record, name), False)

    def test_inserts_take_exactly_three(self):
        p = i4720.SAnalysisParameters()
        for value in [(i4720.SInsertCalibration(),) * 2, (i4720.SInsertCalibration(),) * 4, (1, 2, 3)]:
            with self.subTest(count=len(value)), self.assertRaises(TypeError):
                p.asInsert = value

    def test_numbers_beyond_their_type(self):
        # (record, attribute, value, exception)
        cases = [(i4720.SAnalysisParameters, "uiAnlID", -1, OverflowError),
                 (i4720.SAnalysisParameters, "uiAnlID", 2**32, OverflowError),
                 (i4720.SAnalysisParameters, "iNumberOfCycles", 2**31, OverflowError),
                 (i4720.SAnalysisParameters, "flAnalysisTemperatureC", 1e39, OverflowError),
                 (i4720.SAnalysisParameters, "flAnalysisTemperatureC", -1e39, OverflowError),
                 (i4720.SAnalysisParameters, "flAnalysisTemperatureC", 10**400, OverflowError),
                 (i4720.SAnalysisParameters, "flAnalysisTemperatureC", "20", TypeError),
                 (i4720.SIdlePurgeParameters, "uiIdlePurgeDays", 65536, OverflowError),
                 (i4720.SIdlePurgeParameters, "lastActivityTime", 2**63, OverflowError),
                 (i4720.SWaitTime, "uiWaitTimeMS", -1, OverflowError)]
        for cls, name, value, exception in cases:
            with self.subTest(name=name, value=value):
                record = cls()
                before = getattr(record, name)
                with self.assertRaises(exception):
                    setattr(record, name, value)
                self.assertEqual(getattr(record, name), before)

    def test_floats_within_range_and_the_non_finite_ones_pass(self):
        p = i4720.SAnalysisParameters()
        for value, expected in [(FLOAT32_MAX, FLOAT32_MAX), (-FLOAT32_MAX, -FLOAT32_MAX), (1e-50, 0.0), (7, 7.0),
                                (float("inf"), float("inf")), (float("-inf"), float("-inf"))]:
            with self.subTest(value=value):
                p.flRunPrecisionTolerance = value
                self.assertEqual(p.flRunPrecisionTolerance, expected)
        p.flRunPrecisionTolerance = float("nan")
        self.assertNotEqual(p.flRunPrecisionTolerance, p.flRunPrecisionTolerance)
        self.assertEqual((2**31 - 1, 2**32 - 1), (setattr(p, "iNumberOfCycles", 2**31 - 1) or p.iNumberOfCycles,
                                                  setattr(p, "uiAnlID", 2**32 - 1) or p.uiAnlID))


class Enumerations(unittest.TestCase):
    def test_only_values_of_the_class(self):
        p = i4720.SAnalysisParameters()
        p.eInsPrompt = i4720.EInsPrompt.ceInsPromptCup
        self.assertEqual(p.eInsPrompt, i4720.EInsPrompt.ceInsPromptCup)
        # (attribute, value, exception)
        cases = [("eInsPrompt", 1, TypeError), ("eInsPrompt", i4720.EAnalysisType.ceMethodA, TypeError),
                 ("eInsPrompt", i4720.EInsPrompt(99), ValueError), ("eFillDirection", i4720.EFillDirection(2), ValueError),
                 ("eP1_P2_EndBy", None, TypeError), ("eAnalysisMethod", i4720.EAnalysisType(-1), ValueError)]
        for name, value, exception in cases:
            with self.subTest(name=name, value=value):
                before = getattr(p, name)
                with self.assertRaises(exception):
                    setattr(p, name, value)
                self.assertEqual(getattr(p, name), before)

    def test_the_values_in_order(self):
        tables = {
            i4720.EValve: ["ceInletValve", "ceSampleValve", "ceReferenceValve", "ceExpansionValve", "ceVentValve",
                           "ceVacuumValve", "ceValveNum"],
            i4720.EOperation: ["ceIdle", "ceAnalyze", "ceCalibrateVolume", "ceInsertMeasurement",
                               "ceHWCalibratePressure", "ceHWCalibrateBlockTemp", "ceHWCalibrateInletTemp",
                               "ceOtherOperation", "ceScriptOperation"],
            i4720.EOtherOperation: ["ceOtherOpNone", "ceOtherOpPurgeGasLine", "ceOtherOpLeakTest",
                                    "ceOtherOpSetRegulatorPressure", "ceOtherOpSetPurgeFlow", "ceOtherOpNum"],
            i4720.EIdleOperation: ["ceIdleDisabled", "ceIdleRun", "ceIdlePurgeRun", "ceIdlePurgeTerminate"],
            i4720.EError: ["ceNoError", "ceOverrange", "ceUnderrange", "ceFillFailure", "ceVacPrepFailure",
                           "ceEquilibrationFailure", "ceTemperatureFailure", "ceIdleOpsWaitFailure", "ceCanceled",
                           "ceScriptError", "ceParameterError"],
            i4720.EInsPrompt: ["ceInsPromptNone", "ceInsPromptCup", "ceInsPromptCupRef", "ceInsPromptCupIns",
                               "ceInsPromptCupRefIns", "ceInsPromptIns", "ceInsPromptRef"],
            i4720.EAnalysisType: ["ceStandardAnalysis", "ceMethodA", "ceMethodB", "ceMethodC", "ceMethodD",
                                  "ceMethodE"],
            i4720.EEndEquil: ["ceEndByEquilibrate", "ceEndByFixedInterval"],
            i4720.EFillDirection: ["ceFillSample", "ceFillReference"],
            i4720.ETempChannel: ["ceTempChannelBlock", "ceTempChannelInlet"],
        }
        for cls, names in tables.items():
            with self.subTest(cls=cls.__name__):
                self.assertEqual([cls.values[i].name for i in range(len(names))], names)
                self.assertEqual(len(cls.values), len(names))


if __name__ == "__main__":
    unittest.main()
