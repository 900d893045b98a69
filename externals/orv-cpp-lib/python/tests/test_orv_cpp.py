"""The orv_cpp package: the base-library classes that extension modules take and derive from."""
import json
import unittest

import orv_cpp


class TextAndTime(unittest.TestCase):
    def test_cstr_carries_text_both_ways(self):
        for text in ["", "abc", "Größe 10 cm³", "日本語"]:
            with self.subTest(text=text):
                c = orv_cpp.CStr(text)
                self.assertEqual(str(c), text)
                self.assertEqual(c, orv_cpp.CStr(text))
                self.assertEqual(c.GetLength(), len(text.encode()))
        self.assertEqual(str(orv_cpp.CStr()), "")
        with self.assertRaises(TypeError):
            orv_cpp.CStr(None)

    def test_texts_enter_as_utf8_without_nul(self):
        # (text, stored or the exception)
        cases = [(b"Helium", "Helium"), ("Größe".encode(), "Größe"), (b"", ""),
                 (b"\xff\xfe", ValueError), (b"ab\xc3", ValueError), ("\udc80", UnicodeEncodeError),
                 ("He\x00N2", ValueError), (b"He\x00N2", ValueError), (None, TypeError), (5, TypeError)]
        for text, expected in cases:
            for make in [orv_cpp.CStr, lambda t: orv_cpp.CReportModel(t).GetTitle()]:
                with self.subTest(text=text, make=make):
                    if isinstance(expected, str):
                        self.assertEqual(str(make(text)), expected)
                    else:
                        with self.assertRaises(expected):
                            make(text)

    def test_time_date_from_fields(self):
        self.assertTrue(orv_cpp.CTimeDate().IsDefault())
        t = orv_cpp.CTimeDate(2024, 2, 29, 13, 5, 9)
        self.assertFalse(t.IsDefault())
        self.assertEqual(t.GetTime_t(), 1709211909)  # calendar.timegm((2024, 2, 29, 13, 5, 9))
        self.assertEqual(t.GetBoth(), "2024-02-29 13:05")
        self.assertEqual(t.GetBoth(), t.GetDate() + " " + t.GetTime())
        self.assertEqual(t, orv_cpp.CTimeDate(2024, 2, 29, 13, 5, 9))

    def test_time_date_refuses_fields_outside_the_calendar(self):
        # A field outside its range would name another date (carried into the next month or year,
        # or before 1970, which reads as 1970-01-01); one beyond a C int does not even convert.
        cases = [((-5000, 1, 1, 0, 0, 0), ValueError), ((1969, 12, 31, 23, 59, 59), ValueError),
                 ((10000, 1, 1, 0, 0, 0), ValueError), ((2024, 13, 1, 0, 0, 0), ValueError),
                 ((2024, 0, 1, 0, 0, 0), ValueError), ((2024, 1, 40, 0, 0, 0), ValueError),
                 ((2024, 1, 0, 0, 0, 0), ValueError), ((2023, 2, 29, 0, 0, 0), ValueError),
                 ((2024, 4, 31, 0, 0, 0), ValueError), ((2024, 1, 1, 24, 0, 0), ValueError),
                 ((2024, 1, 1, 0, 60, 0), ValueError), ((2024, 1, 1, 0, 0, 60), ValueError),
                 ((2024, 1, 1, -1, 0, 0), ValueError), ((2024, 1, 1, 0, 0, -40000), ValueError),
                 ((-2**31, 1, 1, 0, 0, 0), ValueError), ((2**31 - 1, 1, 1, 0, 0, 0), ValueError),
                 ((2**31, 1, 1, 0, 0, 0), OverflowError), ((2024, 1, 1, 0, 0, 2**40), OverflowError)]
        for fields, error in cases:
            with self.subTest(fields=fields), self.assertRaises(error):
                orv_cpp.CTimeDate(*fields)
        # The ends of each range (calendar.timegm of the same fields).
        for fields, seconds in [((1970, 1, 1, 0, 0, 0), 0), ((2024, 2, 29, 23, 59, 59), 1709251199),
                                ((2000, 2, 29, 0, 0, 0), 951782400), ((2024, 12, 31, 0, 0, 0), 1735603200),
                                ((9999, 12, 31, 23, 59, 59), 253402300799)]:
            with self.subTest(fields=fields):
                self.assertEqual(orv_cpp.CTimeDate(*fields).GetTime_t(), seconds)

    def test_time_interval_in_milliseconds(self):
        self.assertEqual(orv_cpp.CTimeInterval().MilliSeconds(), 0)
        self.assertEqual(orv_cpp.CTimeInterval(1500).MilliSeconds(), 1500)
        self.assertEqual(orv_cpp.CTimeInterval(1500).FullPrecSeconds(), 1.5)
        for bad in [-1, 2**32]:
            with self.subTest(ms=bad), self.assertRaises(OverflowError):
                orv_cpp.CTimeInterval(bad)


class ReportModel(unittest.TestCase):
    def test_a_new_model_gives_its_json(self):
        model = orv_cpp.CReportModel("Results")
        self.assertEqual(str(model.GetTitle()), "Results")
        self.assertFalse(model.IsDataTruncated())
        parsed = json.loads(model.AsJson())
        self.assertIsInstance(parsed, dict)
        self.assertIn("Results", model.AsJson())


class FormattedValues(unittest.TestCase):
    def test_the_bases_cannot_be_made_without_a_data_item(self):
        for cls in [orv_cpp.TFormattedNumericDouble, orv_cpp.TFormattedNumericUnsignedShort]:
            with self.subTest(cls=cls.__name__), self.assertRaises(RuntimeError):
                cls()

    def test_the_formatting_locale(self):
        try:
            orv_cpp.CQuantityFormatter.OverrideLocale("de_DE.utf8")
            self.assertEqual(orv_cpp.CQuantityFormatter.DecimalPoint(), orv_cpp.CStr(","))
            self.assertEqual(str(orv_cpp.CQuantityFormatter.ThousandsSep()), ".")
            with self.assertRaises(RuntimeError):
                orv_cpp.CQuantityFormatter.OverrideLocale("xx_NOWHERE")
            self.assertEqual(str(orv_cpp.CQuantityFormatter.DecimalPoint()), ",")
        finally:
            orv_cpp.CQuantityFormatter.OverrideLocale("C")


if __name__ == "__main__":
    unittest.main()
