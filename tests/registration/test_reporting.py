"""How CTest reports a test executable's run: skipped only when every test that ran skipped for the
reason it gave and nothing failed (the test main's status, read from runs of statuscases.cpp);
failed when a test failed, whatever others skipped, and when a suite's set-up failed, each of its
tests then failed, not skipped; failed when its filter matched no test (a suite registered under a
name it no longer has), but not when the tests are only listed (the discovery). A board suite whose
program never comes up is reported failed by ctest, which ends with a status that is not 0."""
import os
import re
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# Stands in for the analysis program: it ends at once.
PROGRAM_THAT_EXITS = os.path.join(ROOT, "tests", "fixtures", "program-that-exits")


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


class BoardSuiteWithoutItsProgram(unittest.TestCase):
    SUITE = "FixedPortSlowProgramCauseFirst"

    def test_ctest_reports_the_suite_failed_and_each_of_its_tests_failed(self):
        if os.geteuid() != 0:
            self.skipTest("the program runs on the board emulator only as root")
        # The suite as the build registers it, run by a ctest of its own that leaves its records in
        # a folder of the test's, not in the build tree.
        build_dir = os.environ["ORV_TEST_BUILD_DIR"]
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "CTestTestfile.cmake"), "w") as f:
                f.write('include("%s/analysis/4720analysis/tests/CTestTestfile.cmake")\n' % build_dir)
            r = subprocess.run([os.environ["ORV_TEST_CTEST"], "--test-dir", folder, "--output-on-failure",
                                "-R", "^%s$" % self.SUITE],
                               env=dict(os.environ, ORV_TEST_ANALYSIS_PROGRAM=PROGRAM_THAT_EXITS),
                               capture_output=True, text=True, timeout=240)
        self.assertNotEqual(r.returncode, 0, r.stdout)
        self.assertRegex(r.stdout, r"%s \.+\*\*\*Failed" % self.SUITE)
        ran = re.findall(r"^\[ RUN      \] (\S+)$", r.stdout, re.MULTILINE)
        failed = re.findall(r"^\[  FAILED  \] (\S+) \(\d+ ms\)$", r.stdout, re.MULTILINE)
        self.assertGreater(len(ran), 1, r.stdout)
        self.assertEqual(failed, ran, r.stdout)
        self.assertIn("it exited with status 3", r.stdout)


if __name__ == "__main__":
    unittest.main()
