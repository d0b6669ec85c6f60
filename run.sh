#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the release build and starts Kolvat1.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
ensure_packages "${BUILD_PACKAGES[@]}"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLVAT_TESTS=OFF >/dev/null
cmake --build build/release --target kolvat1

# Without a display Qt would abort with a long message; say it in one line instead.
display_available() {
  [ -n "${QT_QPA_PLATFORM:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] && return 0
  [ -n "${DISPLAY:-}" ] || return 1
  case "$DISPLAY" in
    :*) local n=${DISPLAY#:}; [ -S "/tmp/.X11-unix/X${n%%.*}" ] ;;  # a local X server has a socket
    *) return 0 ;;
  esac
}
if ! display_available; then
  echo "kolvat1: no display available (set DISPLAY, or run under xvfb-run)" >&2
  exit 1
fi
exec build/release/kolvat1 "$@"
