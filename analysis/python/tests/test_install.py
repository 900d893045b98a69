"""Installing the modules into a prefix and importing them from there, as the README says."""
import os
import subprocess
import sys
import sysconfig
import tempfile
import unittest

CHECK = """
import i4720, orv_cpp
calc = i4720.CCalcSampleVolume("Ideal", i4720.EFillDirection.ceFillSample, i4720.SChamberCalibration())
print(i4720.__file__)
print(orv_cpp.cpp.__file__)
print(calc.NominalCellVolume())
with open("/proc/self/maps") as maps:
    print("\\n".join(sorted({line.split()[-1] for line in maps if ".so" in line})))
"""


class Install(unittest.TestCase):
    def test_the_installed_modules_import_with_their_libraries_from_the_prefix(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run([os.environ["ORV_TEST_CMAKE"], "--install", os.environ["ORV_TEST_BUILD_DIR"], "--prefix",
                            prefix], check=True, stdout=subprocess.DEVNULL, timeout=100)
            version = sysconfig.get_python_version()
            site = os.path.join(prefix, "lib", "python" + version, "dist-packages")
            env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_LIBRARY_PATH")}
            env["PYTHONPATH"] = site
            r = subprocess.run([sys.executable, "-c", CHECK], env=env, cwd=prefix, capture_output=True, text=True,
                               timeout=60)
            self.assertEqual(r.returncode, 0, r.stderr)
            lines = r.stdout.splitlines()
            self.assertTrue(lines[0].startswith(site + "/i4720."), lines[0])
            self.assertTrue(lines[1].startswith(site + "/orv_cpp/cpp."), lines[1])
            self.assertEqual(lines[2], "10.0")
            for library in ["liborv-cpp.so", "libdensora.so", "libpycnometry.so"]:
                with self.subTest(library=library):
                    self.assertIn(os.path.join(prefix, "lib", library), lines[3:])


if __name__ == "__main__":
    unittest.main()
