#!/usr/bin/env bash
# Runs a test program on a D-Bus session of its own, with gnome-keyring's Secret Service started
# there and its login keyring unlocked by a test password (kept under the test's private home).
# Usage: keyring_session.sh program [arguments...]
set -euo pipefail
exec dbus-run-session -- bash -c '
  printf "kolvat-test-keyring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$@"' keyring-session "$@"
