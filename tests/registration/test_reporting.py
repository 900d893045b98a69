"""How CTest reports a test run: passed only when a test ran and nothing failed, skipped only when
every test that ran skipped and nothing failed, failed otherwise, whatever the output says. A test
executable's run (the test main's status, read from runs of statuscases.cpp): failed when a test
failed, whatever others skipped, and when a suite's set-up failed, each of its tests then failed,
not skipped; failed when its filter matched no test (a suite registered under a name it no longer
has), but not when the tests are only listed (the discovery); a discovered test that skipped in a
process that then failed (a sanitizer's report at exit) failed. A Python unittest module as the
build registers one (statuscases.py): skipped when every test skipped, failed when it holds no test
or does not import. A board suite whose program never comes up is reported failed by ctest, which
ends with a status that is not 0. No registered test reads a skip from its output."""
import os
import re
import subprocess
import tempfile
import unittest

from test_registration import registered_tests

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
# Stands in for the analysis program: it ends at once.
PROGRAM_THAT_EXITS = os.path.join(ROOT, "tests", "fixtures", "program-that-exits")
RUNNER = os.path.join(ROOT, "tests", "support", "run_unittest.py")
# A Python test of the build whose registration the Python cases take, with their modules in place
# of its own.
PYTHON_TEST = "OrvCppPython.Module"


def run_cases(gtest_filter, *args):
    return subprocess.run([os.environ["ORV_TEST_STATUS_CASES"], "--gtest_filter=" + gtest_filter, *args],
                          capture_output=True, text=True, timeout=60)


class TestMainStatus(unittest.TestCase):
    def test_the_status_is_the_skip_one_only_when_every_test_that_ran_skipped(self):
        skipped = int(os.environ["ORV_TEST_SKIPPED_STATUS"])
        for gtest_filter, status in (("Passing.*", 0),
                                     ("Skipping.*", skipped),
                                     ("Skipping.*:Passing.*", 0),
                                     ("Skipping.*:Failing.*", 1),
                                     ("FailingSetUp.*", 1),
                                     ("FailingSetUp.*:Skipping.*", 1),
                                     ("FailingAtExit.*", 1),
                                     ("NoSuchSuite.*", 1)):
            with self.subTest(gtest_filter=gtest_filter):
                r = run_cases(gtest_filter)
                self.assertEqual(r.returncode, status, r.stdout + r.stderr)

    def test_each_test_of_a_suite_whose_set_up_fails_fails(self):
        r = run_cases("FailingSetUp.*")
        self.assertIn("[  FAILED  ] FailingSetUp.First (", r.stdout)
        self.assertIn("[  FAILED  ] FailingSetUp.Second (", r.stdout)
        self.assertNotIn("[  SKIPPED ]", r.stdout)

    def test_a_run_that_matched_no_test_says_so_and_a_listing_of_none_passes(self):
        r = run_cases("NoSuchSuite.*:Passing.Misspelt")
        self.assertIn("no test matched the filter NoSuchSuite.*:Passing.Misspelt\n", r.stdout + r.stderr)
        listed = run_cases("NoSuchSuite.*", "--gtest_list_tests")
        self.assertEqual((listed.returncode, listed.stdout, listed.stderr), (0, "", ""))


def cmake_quoted(text):
    return "[==[" + text + "]==]"


def run_ctest(testfile, *args, env=None, timeout=120):
    """ctest run on the CTest file's text, in a folder of its own that keeps its records out of the
    build tree: its output and each test's result by name ("Passed", "Failed", "Skipped")."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "CTestTestfile.cmake"), "w") as f:
            f.write(testfile)
        r = subprocess.run([os.environ["ORV_TEST_CTEST"], "--test-dir", folder, "--output-on-failure", *args],
                           env=env, capture_output=True, text=True, timeout=timeout)
    return r, dict(re.findall(r"Test +#\d+: (\S+) \.+ *(?:\*\*\*)?(\w+)", r.stdout))


class ReportedByCTest(unittest.TestCase):
    def test_no_registered_test_reads_a_skip_from_its_output(self):
        for name, _, properties in registered_tests():
            with self.subTest(test=name):
                self.assertNotIn("SKIP_REGULAR_EXPRESSION", properties)

    def test_every_python_module_runs_through_the_runner_and_its_statuses(self):
        skipped = int(os.environ["ORV_TEST_SKIPPED_STATUS"])
        for name, command, properties in registered_tests():
            if any(os.path.basename(part).startswith("python3") for part in command):
                with self.subTest(test=name):
                    self.assertIn(RUNNER, command)
                    self.assertEqual(properties.get("SKIP_RETURN_CODE"), skipped)

    def test_a_discovered_test_is_reported_by_its_status(self):
        # The cases as the build's discovery registers a test executable's tests.
        cases = {"Passing.Passes": "Passed",
                 "Failing.Fails": "Failed",
                 "Skipping.SaysWhy": "Skipped",
                 "FailingSetUp.First": "Failed",
                 "FailingAtExit.AfterASkip": "Failed"}
        r, results = run_ctest('include(%s)\n' % cmake_quoted(os.environ["ORV_TEST_STATUS_CASES_TESTS"]),
                               "-R", "^(%s)$" % "|".join(re.escape(name) for name in cases))
        self.assertEqual(results, cases, r.stdout + r.stderr)

    def test_a_python_module_is_reported_by_the_rule(self):
        # Each case is the registered Python test with its modules in place of the test's own.
        cases = (("Passing", ["statuscases.Passing"], "Passed"),
                 ("Failing", ["statuscases.Failing"], "Failed"),
                 ("Skipping", ["statuscases.Skipping"], "Skipped"),
                 ("SkippingInItsSetUp", ["statuscases.SkippingInItsSetUp"], "Skipped"),
                 ("SkippingAndPassing", ["statuscases.Skipping", "statuscases.Passing"], "Passed"),
                 ("SkippingAndFailing", ["statuscases.Skipping", "statuscases.Failing"], "Failed"),
                 ("NoTest", ["notests"], "Failed"),
                 ("NoSuchModule", ["nosuchmodule"], "Failed"))
        registered = {name: (command, properties) for name, command, properties in registered_tests()}
        command, properties = registered[PYTHON_TEST]
        carried = {"WORKING_DIRECTORY": HERE, "ENVIRONMENT": ";".join(properties["ENVIRONMENT"]),
                   "SKIP_RETURN_CODE": str(properties["SKIP_RETURN_CODE"])}
        testfile = ""
        for name, modules, _ in cases:
            testfile += "add_test(%s %s)\n" % (name, " ".join(map(cmake_quoted, command[:-1] + modules)))
            testfile += "set_tests_properties(%s PROPERTIES %s)\n" % (
                name, " ".join(key + " " + cmake_quoted(value) for key, value in carried.items()))
        r, results = run_ctest(testfile, timeout=240)
        self.assertEqual(results, {name: result for name, _, result in cases}, r.stdout + r.stderr)


class BoardSuiteWithoutItsProgram(unittest.TestCase):
    SUITE = "FixedPortSlowProgramCauseFirst"

    def test_ctest_reports_the_suite_failed_and_each_of_its_tests_failed(self):
        if os.geteuid() != 0:
            self.skipTest("the program runs on the board emulator only as root")
        # The suite as the build registers it, run by a ctest of its own that leaves its records in
        # a folder of the test's, not in the build tree.
        testfile = "include(%s)\n" % cmake_quoted(
            os.path.join(os.environ["ORV_TEST_BUILD_DIR"], "analysis/4720analysis/tests/CTestTestfile.cmake"))
        r, _ = run_ctest(testfile, "-R", "^%s$" % self.SUITE,
                         env=dict(os.environ, ORV_TEST_ANALYSIS_PROGRAM=PROGRAM_THAT_EXITS), timeout=240)
        self.assertNotEqual(r.returncode, 0, r.stdout)
        self.assertRegex(r.stdout, r"%s \.+\*\*\*Failed" % self.SUITE)
        ran = re.findall(r"^\[ RUN      \] (\S+)$", r.stdout, re.MULTILINE)
        failed = re.findall(r"^\[  FAILED  \] (\S+) \(\d+ ms\)$", r.stdout, re.MULTILINE)
        self.assertGreater(len(ran), 1, r.stdout)
        self.assertEqual(failed, ran, r.stdout)
        self.assertIn("it exited with status 3", r.stdout)


if __name__ == "__main__":
    unittest.main()
