#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the release build and starts Kolvat1 with the arguments
# given (a file to open, --help, --version).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLVAT_TESTS=OFF >/dev/null
cmake --build build/release --target kolvat1
program=build/release/kolvat1

# Long options (--help, --version, or a wrong one) are answered on the terminal, without a display.
for arg in "$@"; do
  case $arg in
    --) break ;;
    -h | --*) exec "$program" "$@" ;;
  esac
done

# A Wayland compositor's socket: a name under XDG_RUNTIME_DIR, or a path.
wayland_reachable() {
  [ -n "${WAYLAND_DISPLAY:-}" ] || return 1
  local socket=$WAYLAND_DISPLAY
  case $socket in
    /*) ;;
    *) socket=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$socket ;;
  esac
  [ -S "$socket" ]
}

# An X server, local or remote, that answers: a socket left behind by a server that has gone
# does not count, and an unreachable remote host is given a few seconds.
x11_reachable() {
  [ -n "${DISPLAY:-}" ] && timeout 5 xdpyinfo >/dev/null 2>&1
}

display_reachable() {
  case ${QT_QPA_PLATFORM:-} in
    "") wayland_reachable || x11_reachable ;;
    wayland*) wayland_reachable ;;
    xcb*) x11_reachable ;;
    *) return 0 ;;  # a platform chosen by hand (vnc, eglfs ...) is the user's to judge
  esac
}

# Without a display Qt would abort with a long message; say it in one line instead.
if ! display_reachable; then
  echo "kolvat1: no display can be reached (start it on a desktop, or under xvfb-run ./run.sh)" >&2
  exit 1
fi
exec "$program" "$@"
