#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds with AddressSanitizer and UBSan and runs every test, then
# the data-file loader's tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
ensure_locale ru_RU.UTF-8

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOLVAT_SANITIZE=ON -DKOLVAT_WERROR=ON >/dev/null
cmake --build build/asan

export QT_QPA_PLATFORM=offscreen
# Full unwinding: leak stacks through Qt and system libraries name every frame, which the exact
# suppressions in tests/lsan.supp need.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
ctest --test-dir build/asan --output-on-failure -j2

# The data-file loader's and the MQTT publisher's threads under ThreadSanitizer: a build of its own
# (build/tsan) with only their tests in it.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOLVAT_TSAN=ON -DKOLVAT_WERROR=ON >/dev/null
cmake --build build/tsan --target ui_data_file_loader_test ui_data_file_viewer_test kolvat_mqtt_broker_tests \
  ui_mqtt_publishing_test
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:suppressions=$PWD/tests/tsan.supp} \
  ctest --test-dir build/tsan --output-on-failure -j2 -R '^(ui_data_file_(loader|viewer)_test|mqtt_broker|ui_mqtt_publishing_test)$'

# A short libFuzzer run of every target over its checked-in seeds (clang, build/fuzz).
source scripts/fuzz_common.sh
fuzz_build
for target in "${FUZZ_TARGETS[@]}"; do
  fuzz_run "$target" 15
done
