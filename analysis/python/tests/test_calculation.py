"""The calculation interface so far: calibration records, the sample volume and the gas compressibility."""
import unittest

import i4720
import orv_cpp


def chambers(fs_sample, fs_reference):
    cal = i4720.SChamberCalibration()
    cal.dFSVolumeSample, cal.dFSVolumeReference = fs_sample, fs_reference
    return cal


def insert(volume):
    i = i4720.SInsertCalibration()
    i.dVolume = volume
    return i


class Records(unittest.TestCase):
    def test_defaults(self):
        cal = i4720.SChamberCalibration()
        self.assertEqual((cal.dFSVolumeSample, cal.dFSVolumeReference, cal.dTemperature, cal.dFRVolumeSample,
                          cal.dFRVolumeReference, cal.dThermalExpansion), (10, 10, 20, 10, 10, 0))
        calc = i4720.SCalcChamberCalibration()
        self.assertIsInstance(calc, i4720.SChamberCalibration)
        self.assertEqual((calc.dFSVolumeSample, calc.dFSVolumeSampleStdDev, calc.dFSVolumeReferenceStdDev,
                          calc.dFRVolumeSampleStdDev, calc.dFRVolumeReferenceStdDev), (10, 0, 0, 0, 0))
        i = i4720.SInsertCalibration()
        self.assertEqual((i.dVolume, i.dTemperature, i.dThermalExpansion), (0, 20, 0))

    def test_a_calculated_calibration_passes_as_a_calibration(self):
        calc = i4720.SCalcChamberCalibration()
        calc.dFSVolumeSample = 11.0
        p = i4720.SAnalysisParameters()
        p.sChamberCal = calc
        self.assertEqual(p.sChamberCal.dFSVolumeSample, 11.0)


class SampleVolume(unittest.TestCase):
    # An ideal gas, the sample chamber filled first: V = 11 - 10 / ((P1 - P0) / (P2 - P0) - 1) less the
    # inserts; these pressures give a ratio of 1.
    P0, P1, P2 = 14.7, 34.7, 24.7

    def test_the_constructor_is_chosen_by_the_number_of_arguments(self):
        fill = i4720.EFillDirection.ceFillSample
        cases = [((), 1.0), ((insert(0.25),), 0.75), ((insert(0.25), insert(0.5)), 0.25)]
        for inserts, volume in cases:
            with self.subTest(inserts=len(inserts)):
                calc = i4720.CCalcSampleVolume("Ideal", fill, chambers(11.0, 10.0), *inserts)
                self.assertAlmostEqual(calc.CalcVolume(self.P0, self.P1, self.P2, 20.0), volume, places=12)
                self.assertEqual(calc.NominalCellVolume(), 11.0)
        for arguments in [("Ideal", fill), ("Ideal", fill, chambers(11.0, 10.0), insert(1), insert(1), insert(1)),
                          ("Ideal", 0, chambers(11.0, 10.0)), ("Ideal", fill, insert(1))]:
            with self.subTest(arguments=len(arguments)), self.assertRaises(TypeError):
                i4720.CCalcSampleVolume(*arguments)

    def test_the_gas_as_text_or_as_cstr(self):
        fill = i4720.EFillDirection.ceFillSample
        by_text = i4720.CCalcSampleVolume("Helium", fill, chambers(11.0, 10.0))
        by_cstr = i4720.CCalcSampleVolume(orv_cpp.CStr("Helium"), fill, chambers(11.0, 10.0))
        self.assertEqual(by_text.CalcVolume(self.P0, self.P1, self.P2, 20.0),
                         by_cstr.CalcVolume(self.P0, self.P1, self.P2, 20.0))
        self.assertNotEqual(by_text.CalcVolume(self.P0, self.P1, self.P2, 20.0), 1.0)

    def test_pressures_that_describe_no_expansion_give_nan(self):
        calc = i4720.CCalcSampleVolume("Ideal", i4720.EFillDirection.ceFillSample, chambers(11.0, 10.0))
        volume = calc.CalcVolume(self.P0, self.P1, self.P1, 20.0)
        self.assertNotEqual(volume, volume)


class Texts(unittest.TestCase):
    def test_texts_that_would_name_something_else_are_refused(self):
        # A NUL would end the text (helium for "He\x00N2"); bytes that are no UTF-8 could never be
        # read back. Bytes of UTF-8 pass.
        fill = i4720.EFillDirection.ceFillSample
        takers = {
            "CCalcSampleVolume": lambda t: i4720.CCalcSampleVolume(t, fill, chambers(11.0, 10.0)).NominalCellVolume(),
            "GasCompressibilityPsiaKelvin": lambda t: i4720.GasCompressibilityPsiaKelvin(14.7, 300.0, t),
            "SSampleLogItem": lambda t: str(i4720.SSampleLogItem(orv_cpp.CTimeDate(), t).szMessage),
        }
        for name, take in takers.items():
            for text, error in [("He\x00N2", ValueError), (b"He\x00N2", ValueError), (b"\xff\xfe", ValueError),
                                (None, TypeError)]:
                with self.subTest(taker=name, text=text), self.assertRaises(error):
                    take(text)
            with self.subTest(taker=name):
                take(b"Helium")
        for cls, name in [(i4720.SSampleVolData, "szGas"), (i4720.SHWCalPressureResults, "szGaugeSerial"),
                          (i4720.SHWCalRTDResults, "szGaugeSerial"), (i4720.SMethodTable, "szOperator")]:
            record = cls()
            setattr(record, name, "G-17")
            for text in ["He\x00N2", b"\xff\xfe", b"G\x00"]:
                with self.subTest(record=cls.__name__, text=text):
                    with self.assertRaises(ValueError):
                        setattr(record, name, text)
                    self.assertEqual(str(getattr(record, name)), "G-17")
            setattr(record, name, "Größe".encode())
            self.assertEqual(str(getattr(record, name)), "Größe")
        page = i4720.SHWCalPressureResults()
        page.szGaugeSerial = b"G-18"
        self.assertIn("G-18", i4720.CalPressureResultsPage(page))


class GasCompressibility(unittest.TestCase):
    def test_factors(self):
        # (psia, kelvin, gas, Z): helium at 300 K and 100 kPa (14.503774 psia) 1.000477 as the library's own
        # tests have it; an unknown gas is ideal.
        cases = [(14.503774, 300.0, "Helium", 1.000477, 1e-6), (14.503774, 300.0, "He", 1.000477, 1e-6),
                 (100.0, 300.0, "SomeGas", 1.0, 0.0)]
        for psia, kelvin, gas, z, tolerance in cases:
            with self.subTest(gas=gas):
                self.assertAlmostEqual(i4720.GasCompressibilityPsiaKelvin(psia, kelvin, gas), z, delta=tolerance)
        with self.assertRaises(TypeError):
            i4720.GasCompressibilityPsiaKelvin(14.7, 300.0, None)


if __name__ == "__main__":
    unittest.main()
