#!/usr/bin/env bash
# A longer fuzzing run: builds build/fuzz and runs every target for the given seconds (default
# 600), one after the other, printing executions and findings per target. A target that finds
# something is reported and the others still run; the exit status says whether any found one.
#   scripts/fuzz_long.sh [seconds-per-target] [target...]
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/fuzz_common.sh
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${FUZZ_TARGETS[@]}")

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fuzz_build >/dev/null || { echo "build/fuzz did not build"; exit 2; }
failed=0
for target in "${targets[@]}"; do
  fuzz_run "$target" "$seconds" || failed=1
done
exit $failed
