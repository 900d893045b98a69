"""unittest cases that pass, fail, skip, skip in their class's set-up, or hold no test: test_reporting.py
runs them as the build registers a Python test and reads how ctest reports each. Not tests of the
build."""
import unittest


class Passing(unittest.TestCase):
    def test_passes(self):
        pass


class Failing(unittest.TestCase):
    def test_fails(self):
        self.fail("a failure")


class Skipping(unittest.TestCase):
    def test_says_why(self):
        self.skipTest("a reason")


class SkippingInItsSetUp(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        raise unittest.SkipTest("a reason")

    def test_never_runs(self):
        self.fail("ran after its class's set-up skipped")
