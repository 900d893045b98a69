"""Analyses of the simulated instrument run through i4720 as the web application runs them: the real
4720analysis --simulate, the stand-in web application receiving the posts."""
import doctest
import json
import os
import sys
import time
import unittest

import i4720
from test_results import IDEAL, RunChecks, chambers, run_data

sys.path.insert(0, os.environ["ORV_TEST_FIXTURES_DIR"])
from simulated_instrument import SimulatedInstrument, WaitTimeout, wait_until  # noqa: E402

PROGRAM = os.environ["ORV_ANALYSIS_PROGRAM"]
POLL = 0.5  # s, as the web application polls the status
RUN_TIMEOUT = 300  # s, for a run of three cycles
FIRST_CYCLE_TIMEOUT = 240  # s, from the start to the first cycle's data (about a minute when prompt)
CLOSED = (False,) * 6


def parameters(anl_id, cycles, interval, rate=0.005):
    """A standard analysis without purges, P1 and P2 taken after a fixed interval (s), an ideal gas, the chambers of
    the simulated instrument (1 cm3 transducer + 10 cm3 sample chamber, 10 cm3 reference chamber). A fill to 10 psig
    keeps the cycles short; a high equilibration rate (psi/min) ends the vent and P0 equilibrations early."""
    p = i4720.SAnalysisParameters()
    p.uiAnlID = anl_id
    p.iNumberOfPurges = 0
    p.fDoPrePurges = False
    p.iNumberOfCycles = cycles
    p.flCycleFillPressureGauge = 10.0
    p.eP1_P2_EndBy = i4720.EEndEquil.ceEndByFixedInterval
    p.iIntervalTime = interval
    p.flEquilibrationRate = rate
    p.szGasName = IDEAL
    p.sChamberCal = chambers(11.0, 10.0)
    return p


class EndToEnd(unittest.TestCase, RunChecks):
    @classmethod
    def setUpClass(cls):
        cls.instrument = cls.enterClassContext(SimulatedInstrument(PROGRAM))
        cls.instrument.send_locale_and_config("en_US", "UTC", False, 20.0)
        cls.instrument.wait_for_initial_p0()

    def setUp(self):
        self.addCleanup(self.end_a_running_operation)

    def end_a_running_operation(self):
        """After a failure, so that the next test starts on an idle instrument."""
        if i4720.UDPGetOperationStatus().eOperation != i4720.EOperation.ceIdle:
            i4720.UDPCancelOperation()
            wait_until(lambda: i4720.UDPGetOperationStatus().eOperation == i4720.EOperation.ceIdle, 60,
                       "idle instrument after a cancel", POLL)

    def start(self, p):
        i4720.UDPStartAnalysis(p)
        wait_until(lambda: i4720.UDPGetOperationStatus().eOperation == i4720.EOperation.ceAnalyze, 10,
                   "start of analysis %d" % p.uiAnlID, POLL)

    def follow(self, timeout):
        """Polls the status until the analysis ends; the status then. The fraction complete never falls."""
        fractions = []
        deadline = time.monotonic() + timeout
        while True:
            status = i4720.UDPGetOperationStatus()
            if status.eOperation != i4720.EOperation.ceAnalyze:
                break
            fractions.append(status.flFractionComplete)
            if time.monotonic() > deadline:
                raise WaitTimeout("the analysis did not end within %g s (\"%s\")" % (timeout, status.szStatus))
            time.sleep(POLL)
        self.assertEqual(fractions, sorted(fractions))
        return status

    def posts_of(self, path, anl_id):
        return [json.loads(p["body"]) for p in self.instrument.posts(path) if json.loads(p["body"])["anl_id"] == anl_id]

    def done_post(self, anl_id):
        """The body of the run's post to /rest/anldone/ as sent."""
        def done():
            return [p["body"] for p in self.instrument.posts("/rest/anldone/")
                    if json.loads(p["body"])["anl_id"] == anl_id]
        found = wait_until(done, 10, "post to /rest/anldone/ for %d" % anl_id)
        self.assertEqual(len(found), 1, found)
        return found[0]

    def test_an_analysis_of_three_cycles(self):
        # The simulated expansion settles slowly: taken after 8 s, P2 is still 0.27 psi short of its end (1.54 cm3
        # for the 1 cm3 sample); after 16 s it is close enough.
        self.start(parameters(4242, 3, 16))
        status = self.follow(RUN_TIMEOUT)
        self.assertEqual(status.eOperation, i4720.EOperation.ceIdle)
        self.assertEqual(status.eError, i4720.EError.ceNoError)
        self.assertEqual(self.done_post(4242), '{"anl_id":4242,"state":"C"}')
        self.assertEqual(i4720.UDPGetHWState().afValveOpen, CLOSED)
        runs = self.posts_of("/rest/anldata/", 4242)
        self.assertEqual([r["cycles"] for r in runs], [1, 2, 3])
        self.assertTrue(all(p["known"] and p["json"] for p in self.instrument.posts()))

        last = runs[-1]
        calc = i4720.CCalcSampleVolume(IDEAL, i4720.EFillDirection.ceFillSample, chambers(11.0, 10.0))
        volumes = []
        for p0, p1, p2, t in zip(last["p0"], last["p1"], last["p2"], last["temp_anl"]):
            ideal = 11 - 10 / ((p1 - p0) / (p2 - p0) - 1)
            self.assertAlmostEqual(calc.CalcVolume(p0, p1, p2, t), ideal, delta=abs(ideal) * 1e-9)
            volumes.append(ideal)
        self.assertAlmostEqual(sum(volumes) / len(volumes), 1.000, delta=0.01)

        # The results the web application makes of the posted run.
        d = run_data(last)
        self.check_statistics_of_the_run(d)
        self.check_report_of_the_run(d)

    def wait_for_first_cycle(self, anl_id, timeout):
        """Until the run's first cycle is posted. An analysis that ends before, or that does not get
        there in time, fails with its status and what the program posted."""
        deadline = time.monotonic() + timeout
        while not self.posts_of("/rest/anldata/", anl_id):
            status = i4720.UDPGetOperationStatus()
            ended = status.eOperation != i4720.EOperation.ceAnalyze
            if (ended or time.monotonic() > deadline) and not self.posts_of("/rest/anldata/", anl_id):
                self.fail("no first cycle of analysis %d (%s, %s, \"%s\"); the posts: %s" % (
                    anl_id, status.eOperation, status.eError, status.szStatus,
                    [(p["path"], p["body"][:200]) for p in self.instrument.posts()]))
            time.sleep(POLL)

    def test_an_analysis_canceled_after_its_first_cycle(self):
        # P2 after 16 s, as in the run of three cycles: its window leaves out the first seconds of the
        # expansion. Under a 3 s interval the window reaches back to them, and a machine so loaded that
        # the program misses the readings of those seconds refuses the value ("P2 at 9 s had too few
        # pressure readings from the instrument."), which is right but not what this test is about.
        self.start(parameters(4243, 10, 16, rate=1.0))
        self.wait_for_first_cycle(4243, FIRST_CYCLE_TIMEOUT)
        i4720.UDPCancelOperation()
        status = self.follow(60)
        self.assertEqual(status.eOperation, i4720.EOperation.ceIdle)
        self.assertEqual(status.eError, i4720.EError.ceCanceled)
        self.assertEqual(self.done_post(4243), '{"anl_id":4243,"state":"X"}')
        self.assertEqual(i4720.UDPGetHWState().afValveOpen, CLOSED)
        self.assertEqual([r["cycles"] for r in self.posts_of("/rest/anldata/", 4243)], [1])

    def test_the_readme_session_asks_the_instrument_at_rest(self):
        """The README's Python session as a reader types it, run by doctest against this instrument."""
        readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "README.md")
        failed, attempted = doctest.testfile(readme, module_relative=False, encoding="utf-8")
        self.assertGreater(attempted, 0, "no Python session in the README")
        self.assertEqual(failed, 0, "the README's Python session does not read as it runs (doctest's report above)")


if __name__ == "__main__":
    unittest.main()
