"""The end of the simulated instrument finds what a run leaves behind, and removes it."""
import os
import signal
import sys
import unittest

sys.path.insert(0, os.environ["ORV_TEST_FIXTURES_DIR"])
from simulated_instrument import SimulatedInstrument, fifos, group_pids, system_v_objects  # noqa: E402

PROGRAM = os.environ["ORV_ANALYSIS_PROGRAM"]


class TheEnd(unittest.TestCase):
    def test_a_program_killed_outright_is_reported_and_cleaned_up(self):
        instrument = SimulatedInstrument(PROGRAM)
        try:
            instrument.start()
        except BaseException:
            instrument.stop(failed=True)
            raise
        pids = set(instrument.pids)
        objects = system_v_objects(pids)
        self.assertEqual({kind for kind, _ in objects}, {"sem", "shm"})
        self.assertTrue(fifos(instrument.root))
        # Its children end with it; only its System V objects and the children's FIFOs stay.
        os.kill(instrument.program.pid, signal.SIGKILL)
        with self.assertRaises(AssertionError) as caught:
            instrument.stop()
        message = str(caught.exception)
        for part in ["4720analysis ended with -9", "System V objects left", "FIFOs left"]:
            self.assertIn(part, message)
        self.assertNotIn("processes of 4720analysis left", message)
        self.assertEqual(group_pids(instrument.program.pid), [])
        self.assertEqual(system_v_objects(pids), [])
        self.assertFalse(os.path.exists(instrument.folder))


if __name__ == "__main__":
    unittest.main()
