# Sourced by test.sh and scripts/fuzz_long.sh: builds the libFuzzer targets in build/fuzz and runs
# them over the seeds in tests/fuzz/corpus.

FUZZ_TARGETS=(fuzz_parse fuzz_settings fuzz_records fuzz_regime_file fuzz_data_file)
# Longest input per target: the records target needs room for its three records and the texts.
declare -A FUZZ_MAX_LEN=([fuzz_parse]=256 [fuzz_settings]=4096 [fuzz_records]=2048 [fuzz_regime_file]=2048 [fuzz_data_file]=4096)

fuzz_build() {
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKOLVAT_FUZZ=ON -DKOLVAT_WERROR=ON >/dev/null
  cmake --build build/fuzz
}

# fuzz_run target seconds: replays the checked-in seeds, then fuzzes for the given time. New inputs
# go to build/fuzz/corpus/<target>, a failing input to build/fuzz/findings/<target>/; the seeds are
# never changed. Prints one line of executions and findings; fails when there was a finding.
fuzz_run() {
  local target=$1 seconds=$2
  local work=build/fuzz/corpus/$target findings=build/fuzz/findings/$target log=build/fuzz/$target.log
  mkdir -p "$work" "$findings"
  local status=0
  build/fuzz/tests/fuzz/"$target" -max_total_time="$seconds" -max_len="${FUZZ_MAX_LEN[$target]}" -len_control=0 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" "tests/fuzz/corpus/$target" >"$log" 2>&1 \
    || status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  local found
  found=$(find "$findings" -type f | wc -l)
  echo "$target: ${runs:-?} executions in ${seconds} s, $found finding(s) in $findings"
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|runtime error|property failed|SUMMARY|Test unit written' "$log" | head -20
    echo "$target failed; the whole output is in $log"
    return 1
  fi
}
