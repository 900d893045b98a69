"""The result records, calculators and result functions of i4720, as the web application uses them."""
import gc
import json
import os
import tempfile
import unittest
import xml.etree.ElementTree as ET

import i4720
import orv_cpp

IDEAL = "Ideal"  # a gas the pycnometry library takes as ideal


def chambers(fs_sample, fs_reference, fr_sample=10.0, fr_reference=10.0):
    cal = i4720.SChamberCalibration()
    cal.dFSVolumeSample, cal.dFSVolumeReference = fs_sample, fs_reference
    cal.dFRVolumeSample, cal.dFRVolumeReference = fr_sample, fr_reference
    return cal


def expansion(filled, other, exclude=False, time_ms=0):
    """An ideal gas filling a chamber of `filled` cm3 and expanding into `other`: P1 - P0 = filled + other and
    P2 - P0 = filled, exact for whole and half volumes."""
    return i4720.SExpansionPoint(14.5, 14.5 + filled + other, 14.5 + filled, 20.0, 21.0, time_ms, exclude)


def sample_data(volumes, excluded=()):
    """Cycles measuring the given volumes in chambers of 11 and 10 cm3, sample chamber filled first."""
    d = i4720.SSampleVolData()
    d.szGas = IDEAL
    d.sChamberCal = chambers(11.0, 10.0)
    d.sExpansion = [expansion(11.0 - v, 10.0, i in excluded, 1000 * i) for i, v in enumerate(volumes)]
    return d


def volume_data(volumes, excluded=()):
    d = i4720.SSampleVolDataVolume()
    d.vsExpansion = [i4720.SExpansionPointVolume(v, 20.0, 0.0, 0.0, 1000 * i, i in excluded)
                     for i, v in enumerate(volumes)]
    return d


def page_names(model):
    return [p["name"] for p in json.loads(model.AsJson())["pages"]]


class Records(unittest.TestCase):
    def test_defaults(self):
        cases = [
            (i4720.SVolumeCalData(), {"dChamberThermalExpansion": 0.0, "fHasCup": False, "flTemperature": 0.0,
                                      "sExpansionFSEmpty": (), "sExpansionFRRef": ()}),
            (i4720.SSampleVolData(), {"eFillDirection": i4720.EFillDirection.ceFillSample, "vsInserts": (),
                                      "vszInsertNames": (), "sExpansion": (), "vsEquilData": ()}),
            (i4720.SEquilibrationData(), {"iCycle": 0, "fIsP1": False, "vsEquilPoints": ()}),
            (i4720.SDensoraVolCheckResults(), {"dTemperature": 20.0, "fPassed": False, "dRefVol": 0.0}),
            (i4720.SHWCalRTDResults(), {"eChannel": i4720.ETempChannel.ceTempChannelBlock, "flSlope": 0.0}),
            (i4720.SMethodTable(), {"eShape": i4720.EShape.ceCube, "eMeasureBy": i4720.EMeasureBy.ceChordLength,
                                    "eComputeVolume": i4720.EComputeVolume.ceComputed, "uiCubeNumberSkins": 0,
                                    "vsLogItem": ()}),
            (i4720.SDensoraResult(), {"eType": i4720.EAnalysisType.ceStandardAnalysis, "dMass": 0.0}),
            (i4720.SDensoraResultVolume(), {"eP1_P2_EndBy": i4720.EEndEquil.ceEndByEquilibrate,
                                            "iNumberOfPurges": 0, "flEquilibrationRate": 0.0}),
        ]
        for record, expected in cases:
            for name, value in expected.items():
                with self.subTest(record=type(record).__name__, name=name):
                    self.assertEqual(getattr(record, name), value)
        self.assertEqual(i4720.SVolumeCalData().sReference.dTemperature, 20)
        self.assertEqual(i4720.SVolCheckCalResult().sChamberCal.dFSVolumeSample, 10)
        self.assertEqual(str(i4720.SResultHeader().szAppConfig), "")

    def test_constructors(self):
        p = i4720.SExpansionPoint(1.5, 2.5, 3.5, 20.5, 21.5, 12999, True)
        self.assertEqual((p.flP0, p.flP1, p.flP2, p.flAnlBlockTemp, p.flValveBlockTemp, p.fExclude),
                         (1.5, 2.5, 3.5, 20.5, 21.5, True))
        self.assertEqual(p.time.MilliSeconds(), 12999)
        v = i4720.SExpansionPointVolume(1.25, 20.5, 19.5, 9.75, 500, False)
        self.assertEqual((v.flVolume, v.flTemperature, v.time.MilliSeconds(), v.fExclude), (1.25, 20.5, 500, False))
        self.assertFalse(hasattr(v, "flP1"))
        self.assertFalse(hasattr(v, "flP2"))
        e = i4720.SEquilibrationPoint(24.5, 999)
        self.assertEqual((e.flP, e.time.MilliSeconds()), (24.5, 999))
        item = i4720.SSampleLogItem(orv_cpp.CTimeDate(), "Started")
        self.assertEqual(str(item.szMessage), "Started")
        for make in [lambda: i4720.SExpansionPoint(), lambda: i4720.SExpansionPoint(1, 2, 3, 4, 5, 6),
                     lambda: i4720.SExpansionPointVolume(), lambda: i4720.SEquilibrationPoint(),
                     lambda: i4720.SSampleLogItem()]:
            with self.assertRaises(TypeError):
                make()

    def test_vectors_read_back_as_tuples_of_copies(self):
        curve = i4720.SEquilibrationData()
        curve.vsEquilPoints = [i4720.SEquilibrationPoint(24.5, 999), i4720.SEquilibrationPoint(24.25, 1999)]
        d = i4720.SSampleVolData()
        d.vsEquilData = [curve]
        d.vszInsertNames = "ab"
        self.assertEqual(d.vszInsertNames, ("a", "b"))
        # Names enter as texts do: a NUL or bytes that are no UTF-8 refuse the whole list.
        for names, error in [(["Cup", "Ring\x00 2"], ValueError), (["Cup", b"\xff"], ValueError),
                             (["Cup", None], TypeError)]:
            with self.subTest(names=names), self.assertRaises(error):
                d.vszInsertNames = names
            self.assertEqual(d.vszInsertNames, ("a", "b"))
        d.vszInsertNames = ["Cup", "Größe".encode()]
        self.assertEqual(d.vszInsertNames, ("Cup", "Größe"))
        read = d.vsEquilData
        self.assertIsInstance(read, tuple)
        self.assertEqual([p.flP for p in read[0].vsEquilPoints], [24.5, 24.25])
        read[0].iCycle = 5
        self.assertEqual(d.vsEquilData[0].iCycle, 0)
        volumes = volume_data([1.0, 2.0]).vsExpansion
        self.assertEqual([v.flVolume for v in volumes], [1.0, 2.0])
        d.sExpansion = []
        self.assertEqual(d.sExpansion, ())

    def test_nested_fields_refer_into_their_record(self):
        r = i4720.SDensoraResult()
        r.sVolData.sChamberCal.dFSVolumeSample = 12.5
        self.assertEqual(r.sVolData.sChamberCal.dFSVolumeSample, 12.5)
        r.sMethod.sAnalysisParameters.iNumberOfCycles = 3
        self.assertEqual(r.sMethod.sAnalysisParameters.iNumberOfCycles, 3)
        r.sHeader.szAppConfig = "Densora"
        self.assertEqual(str(r.sHeader.szAppConfig), "Densora")
        r.sCalcFoamB.SetEnteredGeometryVolume(8.0)
        self.assertEqual(r.sCalcFoamB.GeometricVolume(), 8.0)
        # Assigning copies a whole value in.
        cal = chambers(1.0, 2.0)
        r.sVolData.sChamberCal = cal
        cal.dFSVolumeSample = 99.0
        self.assertEqual(r.sVolData.sChamberCal.dFSVolumeSample, 1.0)

    def test_a_child_keeps_its_record_alive(self):
        r = i4720.SDensoraResult()
        r.sVolData.sChamberCal.dFRVolumeReference = 7.5
        child = r.sVolData.sChamberCal
        del r
        gc.collect()
        self.assertEqual(child.dFRVolumeReference, 7.5)
        child.dFRVolumeReference = 8.5
        self.assertEqual(child.dFRVolumeReference, 8.5)

    def test_values_out_of_range_change_nothing(self):
        d = i4720.SEquilibrationData()
        m = i4720.SMethodTable()
        t = i4720.SHWCalRTDResults()
        cases = [(d, "iCycle", 2 ** 31, OverflowError), (m, "uiCubeNumberSkins", 65536, OverflowError),
                 (m, "uiCylNumberSkins", -1, OverflowError), (t, "flSlope", 1e39, OverflowError),
                 (t, "eChannel", i4720.ETempChannel(7), ValueError), (m, "eShape", i4720.EShape(3), ValueError),
                 (m, "eShape", 1, TypeError)]
        for record, name, value, error in cases:
            with self.subTest(name=name, value=value):
                before = getattr(record, name)
                with self.assertRaises(error):
                    setattr(record, name, value)
                self.assertEqual(getattr(record, name), before)
        with self.assertRaises(OverflowError):
            i4720.SExpansionPoint(1, 2, 3, 4, 5, -1, False)


class Calculators(unittest.TestCase):
    def test_common_methods_on_every_calculator(self):
        for name in "ABCDE":
            with self.subTest(method=name):
                calc = getattr(i4720, "CCalcCellumetMethod" + name)()
                self.assertEqual(calc.GeometricVolume(), 0.0)
                calc.SetCubeGeometry(2.0, 3)
                self.assertAlmostEqual(calc.GeometricVolume(), 24.0)
                calc.SetEnteredGeometryVolume(5.0)
                self.assertEqual(calc.GeometricVolume(), 5.0)
                for method in ["SetCylinderGeometry", "SetRectangleGeometry", "SetSampleMass", "SetResinDensity"]:
                    self.assertTrue(callable(getattr(calc, method)))
                self.assertEqual(hasattr(calc, "ActiveArea"), name == "A")
                self.assertEqual(hasattr(calc, "SetChordLength"), name == "A")
        a = i4720.CCalcCellumetMethodA()
        a.SetEnteredGeometryVolume(1.0)
        a.SetEnteredGeometryArea(6.0)
        self.assertEqual(a.ActiveArea(), 6.0)


class Statistics(unittest.TestCase):
    def test_the_record_class_selects_the_function(self):
        # Volumes 1, 3 and an excluded 10: mean 2, population deviation 1; mass 6 gives densities 6 and 2.
        for data in [sample_data([1.0, 3.0, 10.0], excluded=(2,)), volume_data([1.0, 3.0, 10.0], excluded=(2,))]:
            with self.subTest(record=type(data).__name__):
                self.assertEqual(i4720.CalcSampleVolume(data), (2.0, 1.0))
                self.assertEqual(i4720.CalcSampleDensity(data, 6.0), (4.0, 2.0))
                self.assertEqual(i4720.CalcLastSampleVolume(data), 3.0)
                self.assertEqual(i4720.CalcLastSampleDensity(data, 6.0), 2.0)
                self.assertEqual(json.loads(i4720.CalcSampleVolumeJson(data)),
                                 {"ave": 2.0, "std_dev": 1.0, "format": {"width": 9, "precision": 4, "style": "fixed"},
                                  "units": ["UT_Volume_cm"]})
                self.assertEqual(json.loads(i4720.CalcSampleDensityJson(data, 6.0))["ave"], 4.0)
                self.assertEqual(json.loads(i4720.CalcLastSampleVolumeJson(data))["value"], 3.0)
                self.assertEqual(json.loads(i4720.CalcLastSampleDensityJson(data, 6.0))["value"], 2.0)
        for data in [i4720.SSampleVolData(), i4720.SSampleVolDataVolume()]:
            self.assertEqual(i4720.CalcSampleVolume(data), (0.0, 0.0))
        for argument in [None, 1.0, i4720.SDensoraResult()]:
            with self.assertRaises(TypeError):
                i4720.CalcSampleVolume(argument)

    def test_cellumet_values(self):
        # Method B: (8 - 1.5 - 3) / (8 - 1.5) open, from the mean volumes 3 and 1.5.
        for make in [sample_data, volume_data]:
            b = i4720.CCalcCellumetMethodB()
            b.SetEnteredGeometryVolume(8.0)
            value = json.loads(i4720.CalcCellumetBOpenCellPercentJson(make([2.0, 4.0]), make([1.0, 2.0]), b, 1.0))
            self.assertAlmostEqual(value["value"], 100 * 3.5 / 6.5, places=9)
            self.assertEqual(value["units"], ["UT_Percentage"])
            with self.assertRaises(TypeError):
                i4720.CalcCellumetBOpenCellPercentJson(sample_data([1.0]), volume_data([1.0]), b, 1.0)
        data = sample_data([1.0, 2.0])
        for name, calc in [("CalcCellumetAOpenCellPercentJson", i4720.CCalcCellumetMethodA()),
                           ("CalcCellumetCOpenCellPercentJson", i4720.CCalcCellumetMethodC()),
                           ("CalcCellumetDP1PercentChangeJson", i4720.CCalcCellumetMethodD()),
                           ("CalcCellumetEPercentChangeJson", i4720.CCalcCellumetMethodE())]:
            with self.subTest(name=name):
                self.assertEqual(set(json.loads(getattr(i4720, name)(data, calc, 1.0))), {"value", "format", "units"})
                with self.assertRaises(TypeError):
                    getattr(i4720, name)(data, i4720.CCalcCellumetMethodB(), 1.0)

    def test_chamber_calibration_and_check(self):
        # Chambers of 11 and 10 cm3 each way and a 6 cm3 standard.
        cal = i4720.SVolumeCalData()
        cal.szGas = IDEAL
        cal.sReference.dVolume = 6.0
        cal.sExpansionFSEmpty = [expansion(11, 10)]
        cal.sExpansionFSRef = [expansion(5, 10)]
        cal.sExpansionFREmpty = [expansion(10, 11)]
        cal.sExpansionFRRef = [expansion(10, 5)]
        result = i4720.CalcChamberVolume(cal)
        self.assertIsInstance(result, i4720.SCalcChamberCalibration)
        for name, value in [("dFSVolumeSample", 11.0), ("dFSVolumeReference", 10.0), ("dFRVolumeSample", 11.0),
                            ("dFRVolumeReference", 10.0), ("dFSVolumeSampleStdDev", 0.0), ("dTemperature", 20.0)]:
            with self.subTest(name=name):
                self.assertAlmostEqual(getattr(result, name), value, places=9)

        check = i4720.SVolCheckCalResult()
        check.sChamberCal = result
        check.sVolCalData = cal
        check.dTemperature = 25.0
        check.szReference = "Std 6"
        check.szGas = "Helium"
        summary = i4720.CalcCalCheckSummaryData(check)
        self.assertAlmostEqual(summary.dFSVolume, 6.0, places=9)
        self.assertAlmostEqual(summary.dFRVolume, 6.0, places=9)
        self.assertAlmostEqual(summary.dTolerance, (6 + 10) * 0.0002, places=12)
        self.assertEqual((summary.dRefVol, summary.fPassed, str(summary.szGas)), (6.0, True, "Helium"))


class Pages(unittest.TestCase):
    def result(self, volumes):
        r = i4720.SDensoraResult()
        r.sVolData = sample_data(volumes)
        r.dMass = 2.5
        return r

    def test_report_and_screen_page_sets(self):
        three = self.result([1.0, 2.0, 3.0])
        one = i4720.SDensoraResultVolume()
        one.sVolData = volume_data([1.0])
        cases = [(i4720.AddDensoraResultsReport, three, ["Results", "Volume", "Table", "Method"]),
                 (i4720.AddDensoraResultsScreen, three, ["Results", "Density", "Volume", "Method"]),
                 (i4720.AddDensoraResultsReport, one, ["Results", "Method"]),
                 (i4720.AddDensoraRaw, three, ["Header", "Method", "Inserts", "Expansion Data"]),
                 (i4720.AddDensoraRaw, one, ["Header", "Method", "Expansion Data"])]
        for function, result, pages in cases:
            with self.subTest(function=function.__name__, record=type(result).__name__):
                model = orv_cpp.CReportModel("Report")
                function(model, result)
                self.assertEqual(page_names(model), pages)
        with self.assertRaises(TypeError):
            i4720.AddDensoraResultsReport(orv_cpp.CReportModel("Report"), i4720.SVolCalResult())

    def test_calibration_pages(self):
        cal = i4720.SVolCalResult()
        cal.sVolCalData.szGas = IDEAL
        cal.sVolCalData.sReference.dVolume = 6.0
        cal.sVolCalData.sExpansionFSEmpty = [expansion(11, 10)]
        cal.sVolCalData.sExpansionFSRef = [expansion(5, 10)]
        model = orv_cpp.CReportModel("Report")
        i4720.AddVolCalResults(model, cal)
        i4720.AddLastVolCalResults(model, cal)
        i4720.AddVolCheckCalResults(model, i4720.SResultHeader(), i4720.SDensoraVolCheckResults())
        self.assertEqual(page_names(model), ["Calibration", "Last", "Check"])
        check = json.loads(model.AsJson())["pages"][2]
        values = check["items"][1]["columns"][1]["column_string"]
        self.assertEqual(values[1]["format"], "Failed")

    def test_hardware_calibration_pages(self):
        p = i4720.SHWCalPressureResults()
        p.szGaugeSerial = "G-17"
        p.flCheckReference, p.flCheckReading = 20.0, 20.25
        page = json.loads(i4720.CalPressureResultsPage(p))
        self.assertEqual(page["name"], "Results")
        table = page["items"][0]
        self.assertEqual(table["title"]["format"], "HW Pressure Calibration Results")
        self.assertEqual([c["format"] for c in table["columns"][0]["column_string"]],
                         ["Gauge:", "Date:", "Offset:", "Slope:", "Check:"])
        check = table["columns"][1]["column_string"][4]
        self.assertEqual([v["value"] for v in check["values"]], [20.0, 20.25, -0.25])
        for channel, title in [(i4720.ETempChannel.ceTempChannelBlock, "HW Block Temperature Calibration Results"),
                               (i4720.ETempChannel.ceTempChannelInlet, "HW Inlet Temperature Calibration Results")]:
            t = i4720.SHWCalRTDResults()
            t.eChannel = channel
            self.assertEqual(json.loads(i4720.CalRTDResultsPage(t))["items"][0]["title"]["format"], title)


def run_data(post):
    """The SSampleVolData of a run from its post to /rest/anldata/: the simulated instrument's chambers (its 1 cm3
    transducer and 10 cm3 sample chamber filled, then expanded into the 10 cm3 reference chamber), an ideal gas."""
    d = i4720.SSampleVolData()
    d.szGas = IDEAL
    d.sChamberCal = chambers(11.0, 10.0)
    d.sExpansion = [i4720.SExpansionPoint(*point) for point in zip(
        post["p0"], post["p1"], post["p2"], post["temp_anl"], post["temp_valve"], post["time"], post["exclude"])]
    return d


class RunChecks:
    """Checks of a run's results, for the run below and for a run of the simulated instrument."""

    def check_statistics_of_the_run(self, d):
        # By hand, from the values as stored (single precision).
        volumes = [11 - 10 / ((p.flP1 - p.flP0) / (p.flP2 - p.flP0) - 1) for p in d.sExpansion]
        mean = sum(volumes) / len(volumes)
        self.assertAlmostEqual(mean, 1.0, delta=0.01)
        self.assertAlmostEqual(i4720.CalcSampleVolume(d)[0], mean, delta=abs(mean) * 1e-9)
        self.assertEqual(json.loads(i4720.CalcSampleVolumeJson(d))["ave"], i4720.CalcSampleVolume(d)[0])

    def check_report_of_the_run(self, d):
        r = i4720.SDensoraResult()
        r.sVolData = d
        r.dMass = 2.5
        r.sHeader.szAppConfig = "Densora 100"
        model = orv_cpp.CReportModel("Report")
        i4720.AddDensoraResultsReport(model, r)
        pages = json.loads(model.AsJson())["pages"]
        self.assertEqual([p["name"] for p in pages], ["Results", "Volume", "Table", "Method"])
        graphs = [item for item in pages[0]["items"] if item["item_type"] == "graph"]
        self.assertEqual(len(graphs), 1)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "graph.svg")
            with open(path, "w", encoding="utf-8") as f:
                f.write(graphs[0]["svg"])
            self.assertEqual(ET.parse(path).getroot().tag, "{http://www.w3.org/2000/svg}svg")


class RunData(unittest.TestCase, RunChecks):
    """Three cycles as the analysis control program posts them."""
    POSTED = {"anl_id": 4242, "run": 0, "cycles": 3, "time": [61250, 122700, 184100],
              "p0": [14.6959, 14.6961, 14.6958], "p1": [34.1873, 34.1902, 34.1889],
              "p2": [24.4421, 24.4437, 24.4428], "temp_anl": [20.01, 20.02, 20.02],
              "temp_valve": [21.0, 21.0, 21.0], "exclude": [False, False, False]}

    def test_statistics_of_the_run(self):
        self.check_statistics_of_the_run(run_data(self.POSTED))

    def test_report_of_the_run_with_its_graph(self):
        self.check_report_of_the_run(run_data(self.POSTED))


if __name__ == "__main__":
    unittest.main()
