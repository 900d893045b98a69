#!/bin/sh
# Runs a command in a network namespace of its own where only loopback is up, so that tests
# binding the instrument's fixed ports (127.0.0.1:1337 and :8000) can run side by side without
# meeting each other or anything else on the machine. Making the namespace needs root (or the
# right to unshare); the build asks with "own-network.sh true" and otherwise runs such tests one
# at a time under a lock.
exec unshare --net -- sh -c 'ip link set lo up && exec "$@"' own-network "$@"
