"""Importing i4720: PYTHONPATH alone suffices; without orv_cpp the import fails with its error."""
import os
import subprocess
import sys
import tempfile
import unittest

import i4720
import orv_cpp


def run_python(code, pythonpath, cwd):
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["PYTHONPATH"] = pythonpath
    return subprocess.run([sys.executable, "-c", code], env=env, cwd=cwd, capture_output=True, text=True,
                          timeout=60)


class Import(unittest.TestCase):
    def test_pythonpath_alone_reaches_both_modules(self):
        folder = os.path.dirname(i4720.__file__)
        self.assertEqual(os.path.dirname(os.path.dirname(orv_cpp.cpp.__file__)), folder)
        with tempfile.TemporaryDirectory() as cwd:
            r = run_python("import i4720; print(i4720.SAnalysisParameters().iNumberOfCycles)", folder, cwd)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, "10\n")

    def test_without_orv_cpp_the_import_fails_with_its_import_error(self):
        with tempfile.TemporaryDirectory() as folder:
            os.symlink(i4720.__file__, os.path.join(folder, os.path.basename(i4720.__file__)))
            r = run_python("import i4720", folder, folder)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("ModuleNotFoundError: No module named 'orv_cpp'", r.stderr)

    def test_the_formatted_values_derive_from_the_orv_cpp_bases(self):
        for name in ["DPycSampleMass4720", "DPycPressureVoltage", "DPycPressureCalSlope", "DPycTempResistance",
                     "DPycTempCalSlope", "DPycPurgeCheckMinTemp", "DPycPurgeCheckMaxTemp"]:
            with self.subTest(name=name):
                self.assertTrue(issubclass(getattr(i4720, name), orv_cpp.TFormattedNumericDouble))
        self.assertTrue(issubclass(i4720.UDaysIdlePurges, orv_cpp.TFormattedNumericUnsignedShort))

    def test_enumerators_live_in_their_classes_only(self):
        self.assertEqual(int(i4720.EInsPrompt.ceInsPromptCup), 1)
        for name in ["ceInsPromptCup", "ceIdle", "ceInletValve", "ceFillSample", "ceTempChannelBlock"]:
            with self.subTest(name=name):
                self.assertFalse(hasattr(i4720, name))


if __name__ == "__main__":
    unittest.main()
