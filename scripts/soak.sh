#!/usr/bin/env bash
# A week of ticks (604,800, or the number given) through the whole program under the sanitizers,
# with the memory the run took per point at the end. Usage: scripts/soak.sh [ticks]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOLVAT_SANITIZE=ON -DKOLVAT_WERROR=ON >/dev/null
cmake --build build/asan --target ui_soak_test >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export QT_QPA_PLATFORM=offscreen HOME=$home XDG_CONFIG_HOME=$home/.config
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
KOLVAT_SOAK_TICKS=${1:-604800} build/asan/tests/ui_soak_test
