"""How the tests are registered with CTest, as ./test.sh runs them: every test claims a slot of the
"cpu" or the "wait" resource, so that ctest with --resource-spec-file never runs more
processor-bound tests than it was given; every test binding the fixed ports runs in a network
namespace of its own or under the lock; and such a namespace has a loopback of its own."""
import json
import os
import socket
import subprocess
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OWN_NETWORK = os.path.join(ROOT, "scripts", "own-network.sh")


def registered_tests():
    shown = subprocess.run([os.environ["ORV_TEST_CTEST"], "--show-only=json-v1"],
                           cwd=os.environ["ORV_TEST_BUILD_DIR"], check=True, capture_output=True, text=True)
    for test in json.loads(shown.stdout)["tests"]:
        yield test["name"], test["command"], {p["name"]: p["value"] for p in test.get("properties", [])}


def own_network_allowed():
    return subprocess.run([OWN_NETWORK, "true"], capture_output=True).returncode == 0


class Registration(unittest.TestCase):
    def test_every_test_claims_one_slot_of_cpu_or_wait(self):
        names = []
        for name, _, properties in registered_tests():
            names.append(name)
            with self.subTest(test=name):
                self.assertIn(properties.get("RESOURCE_GROUPS"),
                              ([{"requirements": [{".type": "cpu", "slots": 1}]}],
                               [{"requirements": [{".type": "wait", "slots": 1}]}]))
        self.assertIn("FixedPortSlowEndToEnd", names)
        self.assertIn("CStrBinary.ExactBytesOfCurrentForm", names)

    def test_fixed_port_tests_run_in_a_network_of_their_own_or_under_the_lock(self):
        apart = own_network_allowed()
        for name, command, properties in registered_tests():
            if name.startswith("FixedPort"):
                with self.subTest(test=name):
                    if apart:
                        self.assertEqual(command[0], OWN_NETWORK)
                        self.assertNotIn("RESOURCE_LOCK", properties)
                    else:
                        self.assertEqual(properties.get("RESOURCE_LOCK"), ["fixed_ports"])


class OwnNetwork(unittest.TestCase):
    def setUp(self):
        if not own_network_allowed():
            self.skipTest("this machine gives no right to make network namespaces")

    def test_a_port_bound_outside_is_free_inside_and_only_loopback_is_up(self):
        outside = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.addCleanup(outside.close)
        outside.bind(("127.0.0.1", 0))
        port = outside.getsockname()[1]
        inside = subprocess.run(
            [OWN_NETWORK, "/usr/bin/python3", "-c",
             "import socket, sys\n"
             "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
             "s.bind(('127.0.0.1', int(sys.argv[1])))\n"
             "s.sendto(b'ping', s.getsockname())\n"
             "print(s.recv(4).decode(), [name for _, name in socket.if_nameindex()])\n", str(port)],
            capture_output=True, text=True, timeout=60)
        self.assertEqual(inside.returncode, 0, inside.stderr)
        self.assertEqual(inside.stdout, "ping ['lo']\n")

    def test_the_command_s_status_and_arguments_pass_through(self):
        ended = subprocess.run([OWN_NETWORK, "/bin/sh", "-c", 'printf "%s|" "$@"; exit 7', "sh", "a b", "$HOME"],
                               capture_output=True, text=True, timeout=60)
        self.assertEqual((ended.returncode, ended.stdout), (7, "a b|$HOME|"))


if __name__ == "__main__":
    unittest.main()
