"""The locale, unit, version and hardware-calibration page functions of i4720."""
import json
import locale
import os
import re
import unittest

import i4720
import orv_cpp

CATALOGUE = os.environ.get("ORV_TEST_CATALOGUE_DIR", "")
# gettext prefers LANGUAGE to the locale; the tests choose the language by the locale alone.
os.environ.pop("LANGUAGE", None)


def set_locale(name, zone="UTC"):
    return i4720.SetTranslationLocale4720("i4720", CATALOGUE, name, zone)


def page_name():
    return json.loads(i4720.CalRTDResultsPage(i4720.SHWCalRTDResults()))["name"]


class TranslationLocale(unittest.TestCase):
    # A fixed moment as the date texts show it, which follow the zone and the date locale.
    MOMENT = orv_cpp.CTimeDate(2024, 1, 15, 12, 30, 0)

    def setUp(self):
        self.assertIsNone(set_locale("en_US"))

    def tearDown(self):
        set_locale("en_US")

    def test_the_catalogue_translates_the_pages(self):
        self.assertEqual(page_name(), "Results")
        self.assertIsNone(set_locale("de_DE"))
        self.assertEqual(page_name(), "Ergebnisse")
        self.assertEqual(orv_cpp.CQuantityFormatter.DecimalPoint(), ",")
        self.assertEqual(json.loads(i4720.EditUnitSelections4720(False))["choices"][0]["title"], "Druck")
        set_locale("en_US")
        self.assertEqual(page_name(), "Results")
        self.assertEqual(orv_cpp.CQuantityFormatter.DecimalPoint(), ".")

    def test_zh_hans_means_zh_CN(self):
        set_locale("de_DE")
        self.assertIsNone(set_locale("zh_hans"))
        self.assertEqual(locale.setlocale(locale.LC_MESSAGES), "zh_CN")
        self.assertEqual(orv_cpp.CQuantityFormatter.DecimalPoint(), ".")

    def test_a_locale_the_system_lacks_changes_formats_and_zone_not(self):
        set_locale("de_DE", "UTC")
        shown = self.MOMENT.GetBoth()
        self.assertIsNone(set_locale("xx_YY", "Asia/Tokyo"))
        self.assertEqual(orv_cpp.CQuantityFormatter.DecimalPoint(), ",")
        self.assertEqual(self.MOMENT.GetBoth(), shown)
        # The zone alone does change the text.
        set_locale("de_DE", "Asia/Tokyo")
        self.assertNotEqual(self.MOMENT.GetBoth(), shown)

    def test_malformed_names_and_none_change_nothing(self):
        set_locale("de_DE")
        for name in ["../x", "de_DE/../../etc", "", "de DE", "/tmp/x"]:
            with self.subTest(name=name), self.assertRaises(ValueError):
                set_locale(name)
        valid = ["i4720", CATALOGUE, "en_US", "UTC"]
        for position in range(4):
            # A NUL would cut the text (another folder or domain); bytes are no text.
            for value, error in [(None, TypeError), (b"x", TypeError), ("x\x00y", ValueError)]:
                arguments = list(valid)
                arguments[position] = arguments[position] + "\x00/etc" if error is ValueError else value
                with self.subTest(arguments=arguments), self.assertRaises(error):
                    i4720.SetTranslationLocale4720(*arguments)
        self.assertEqual(orv_cpp.CQuantityFormatter.DecimalPoint(), ",")
        self.assertEqual(page_name(), "Ergebnisse")


class Units(unittest.TestCase):
    def test_edit_unit_selections(self):
        cases = [(False, [("Pressure", ["psia", "kPa"])]),
                 (True, [("Pressure", ["psig", "kPag"]), ("Length", ["cm", "in"]), ("Area", ["cm\u00b2", "in\u00b2"]),
                         ("Volume", ["cm\u00b3", "in\u00b3"])])]
        for cellumet, expected in cases:
            with self.subTest(cellumet=cellumet):
                choices = json.loads(i4720.EditUnitSelections4720(cellumet))["choices"]
                self.assertEqual([(c["title"], c["labels"]) for c in choices], expected)
                self.assertEqual(choices[0]["choices"], [12, 21])

    def test_global_units_name_the_quantities(self):
        text = i4720.GlobalUnitsJson4720()
        json.loads(text)
        for name in ["pyc_density", "pyc_pressure_abs", "pyc_pressure_gauge", "pyc_temperature", "pyc_volume",
                     "pyc_equil_rate"]:
            with self.subTest(name=name):
                self.assertIn('"%s"' % name, text)

    def test_update_linked_units_of_an_unknown_selection(self):
        self.assertEqual(i4720.UpdateLinkedUnits("NoSuchSelection", 1), "")
        for name, error in [("GaugePressurePyc\x00x", ValueError), (b"GaugePressurePyc", TypeError),
                            (None, TypeError)]:
            with self.subTest(name=name), self.assertRaises(error):
                i4720.UpdateLinkedUnits(name, 1)


class Version(unittest.TestCase):
    def test_version_info(self):
        info = i4720.GetVersionInfo4720()
        self.assertEqual(list(info), ["version", "git_rev", "date"])
        self.assertRegex(info["version"], r"^\d+\.\d+\.\d+$")
        self.assertRegex(info["git_rev"], r"^([0-9a-f]{4,}\+?|unknown)$")
        self.assertRegex(info["date"], r"^\d{4}-\d{2}-\d{2}$")


if __name__ == "__main__":
    unittest.main()
