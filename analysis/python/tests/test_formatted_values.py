"""The instrument's formatted values: constructors, defaults and text entry."""
import unittest

import i4720
import orv_cpp

# (class, default value)
DEFAULTS = [
    (i4720.DPycSampleMass4720, 1.0),
    (i4720.DPycPressureVoltage, 5.0),
    (i4720.DPycPressureCalSlope, 1.0),
    (i4720.DPycTempResistance, 10000.0),
    (i4720.DPycTempCalSlope, 1.0),
    (i4720.DPycPurgeCheckMinTemp, 15.0),
    (i4720.DPycPurgeCheckMaxTemp, 60.0),
    (i4720.UDaysIdlePurges, 5),
]


class Constructors(unittest.TestCase):
    def test_without_arguments_the_default_with_one_the_value_unchecked(self):
        for cls, default in DEFAULTS:
            with self.subTest(cls=cls.__name__):
                self.assertEqual(cls().value, default)
                self.assertEqual(cls(7).value, 7)
        self.assertEqual(i4720.DPycSampleMass4720(5000.0).value, 5000.0)
        self.assertFalse(i4720.DPycSampleMass4720(5000.0).InRange())
        self.assertEqual(i4720.UDaysIdlePurges(65535).value, 65535)

    def test_days_beyond_16_bits_fail(self):
        for bad in [70000, 65536, -1]:
            with self.subTest(value=bad), self.assertRaises(OverflowError):
                i4720.UDaysIdlePurges(bad)
        with self.assertRaises(TypeError):
            i4720.UDaysIdlePurges(1, 2)

    def test_the_base_methods_take_the_derived_objects(self):
        days = i4720.UDaysIdlePurges()
        self.assertIsInstance(days, orv_cpp.TFormattedNumericUnsignedShort)
        self.assertEqual((days.GetMinimum(), days.GetMaximum(), days.GetDefault()), (3, 30, 5))
        mass = i4720.DPycSampleMass4720()
        self.assertEqual((mass.GetMinimum(), mass.GetMaximum(), mass.GetDefault()), (0.0, 2250.0, 1.0))
        self.assertEqual(orv_cpp.TFormattedNumericDouble.InternalValue(mass), 1.0)

    def test_units_come_from_the_string_tables(self):
        # The ohm label is a string of the instrument library's table, the degree one of the base library's.
        self.assertEqual(str(i4720.DPycTempResistance().ValueAndUnits()), "10000.0 Ω")
        self.assertEqual(str(i4720.DPycPurgeCheckMinTemp().ValueAndUnits()), "15.0 °C")


class TextEntry(unittest.TestCase):
    def setUp(self):
        orv_cpp.CQuantityFormatter.OverrideLocale("en_US.utf8")
        self.addCleanup(orv_cpp.CQuantityFormatter.OverrideLocale, "C")

    def test_days_entered_as_text(self):
        # (text, value before, value after): 1,000 lies outside 3-30 as shown, so it is kept.
        cases = [("12", 5, 12), ("1,000", 5, 1000), ("12x", 7, 7), ("70000", 7, 7), ("-1", 7, 7), ("", 7, 0),
                 ("31", 5, 31), ("2", 5, 2)]
        for text, before, after in cases:
            with self.subTest(text=text):
                days = i4720.UDaysIdlePurges(before)
                self.assertEqual(days.StoreData(text), after)
                self.assertEqual(days.value, after)

    def test_a_mass_entered_as_text(self):
        mass = i4720.DPycSampleMass4720()
        self.assertEqual(mass.StoreData("1,234.5"), 1234.5)
        self.assertEqual(mass.StoreData("abc"), 1234.5)


if __name__ == "__main__":
    unittest.main()
