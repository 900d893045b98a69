"""Runs unittest modules as `python3 -m unittest -v MODULE...` does, from the current folder, and
ends with the status CTest reads as the test mains' (tests/support/testmain.cpp): 0 when a test
ran and nothing failed, SKIPPED_STATUS when every test skipped and nothing failed, 1 otherwise,
a module that holds no test or does not import too. unittest itself ends with 0 for those.

Usage: run_unittest.py SKIPPED_STATUS MODULE..."""
import os
import sys
import unittest


class CountingResult(unittest.TextTestResult):
    """Counts the tests that ran to their end without skipping (a skipped subtest skips its test)."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.completed = 0

    def addSuccess(self, test):
        super().addSuccess(test)
        self.completed += 1

    def addExpectedFailure(self, test, err):
        super().addExpectedFailure(test, err)
        self.completed += 1


def status(result, skipped_status):
    if not result.wasSuccessful():
        return 1
    if result.completed > 0:
        return 0
    return skipped_status if result.skipped else 1


def main(argv):
    skipped_status, modules = int(argv[1]), argv[2:]
    # The modules and their neighbours import from the current folder, as with python3 -m.
    sys.path[0] = os.getcwd()
    runner = unittest.TextTestRunner(verbosity=2, resultclass=CountingResult)
    program = unittest.main(module=None, argv=["python3 -m unittest", *modules], testRunner=runner,
                            exit=False)
    if program.result.testsRun == 0 and not program.result.skipped:
        print("no test ran in " + " ".join(modules), file=sys.stderr)
    return status(program.result, skipped_status)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
