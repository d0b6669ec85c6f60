#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the release build and starts Kolvat1.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
ensure_packages "${BUILD_PACKAGES[@]}"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLVAT_TESTS=OFF >/dev/null
cmake --build build/release --target kolvat1

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "kolvat1: no display available (set DISPLAY, or run under xvfb-run)" >&2
  exit 1
fi
exec build/release/kolvat1 "$@"
