#!/usr/bin/env bash
# Start-up of Kolvat1 to its first tick shown, against a bare Qt window, in turns in one run.
# Usage: bench/startup.sh [build-dir] [runs]   (needs a display; uses xvfb-run when there is none)
set -euo pipefail
build=${1:-build/bench}
runs=${2:-15}
binary=$build/bench/bench_startup
[ -x "$binary" ] || { echo "build $binary first (cmake --build $build --target bench_startup)" >&2; exit 1; }

measure() {
  # A private home, so the program's settings and recent files stay out of the real one.
  local home
  home=$(mktemp -d)
  local start end
  start=$(date +%s%N)
  end=$(HOME=$home XDG_CONFIG_HOME=$home/.config "$binary" "$@" 2>/dev/null | tail -n 1)
  rm -rf "$home"
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", e - s / 1e6 }'
}

run_all() {
  local bare=() text=() kolvat=()
  for ((i = 0; i < runs; ++i)); do
    bare+=("$(measure --bare)")
    text+=("$(measure --bare-text)")
    kolvat+=("$(measure)")
  done
  median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  local b t k
  b=$(median "${bare[@]}")
  t=$(median "${text[@]}")
  k=$(median "${kolvat[@]}")
  echo "runs: $runs (medians, ms from launch to the first paint)"
  echo "bare Qt window: $b"
  echo "bare Qt window with one line of text: $t"
  echo "Kolvat1, first tick shown: $k"
  awk -v b="$b" -v t="$t" -v k="$k" 'BEGIN { printf "ratio to the bare window: %.2f, to the window with text: %.2f\n", k / b, k / t }'
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$0" "$@"
fi
run_all
