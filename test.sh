#!/usr/bin/env bash
# Installs what is missing, builds the normal, the sanitizer and (with clang)
# the fuzz configuration, and runs every test in each. A configuration that
# fails to build or fails a test does not stop the others: the script goes on,
# names at the end every failed build and every failed test of every
# configuration, and exits non-zero.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh

tesk_install_packages "${TESK_BUILD_PACKAGES[@]}" "${TESK_TEST_PACKAGES[@]}"

# TESK_JOBS caps the parallelism on a shared machine.
jobs=${TESK_JOBS:-$(nproc 2>/dev/null || echo 4)}

# One line per failure, "configuration: what", for the closing report.
failures=()

# The tests ctest ran in the folder and saw fail, each as a failure of the
# configuration; a ctest that failed without naming one (it could not start,
# or found no tests) counts as a failure itself.
note_failed_tests() {
  local config=$1 dir=$2
  local log="$dir/Testing/Temporary/LastTestsFailed.log"
  local line named=0
  if [ -s "$log" ]; then
    while IFS= read -r line; do
      [ -n "$line" ] || continue
      failures+=("$config: test ${line#*:} failed")
      named=1
    done < "$log"
  fi
  [ "$named" -eq 1 ] || failures+=("$config: ctest failed")
}

# ctest in the folder with its arguments; the failures it names are noted
# under the configuration. Never fails itself, so the script goes on.
run_ctest() {
  local config=$1 dir=$2; shift 2
  # Left from an earlier run it would name tests that passed this time.
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run >/dev/null 2>&1; then
    ctest --test-dir "$dir" "$@" && return 0
  else
    # Tests labelled gl open a real window: give them a virtual display.
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
      ctest --test-dir "$dir" "$@" && return 0
  fi
  note_failed_tests "$config" "$dir"
}

run_config() {
  local config=$1 dir=$2; shift 2
  if ! cmake -S . -B "$dir" -G Ninja -DTESK_WERROR=ON "$@"; then
    failures+=("$config: configuring $dir failed")
    return 0
  fi
  if ! cmake --build "$dir" -j "$jobs"; then
    failures+=("$config: building $dir failed")
    return 0
  fi
  run_ctest "$config" "$dir" --output-on-failure -j "$jobs"
}

run_config normal build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_config sanitizer build-asan -DCMAKE_BUILD_TYPE=Debug -DTESK_SANITIZE=ON

# The fuzz targets as libFuzzer programs, when clang is there: together they
# run for a bounded time (TESK_FUZZ_SECONDS, each its share) and fail on any
# crash or sanitizer report.
fuzzer_works() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe/probe.cpp"
  local ok=0
  clang++ -fsanitize=fuzzer,address "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1 || ok=$?
  rm -rf "$probe"
  return $ok
}
run_fuzz() {
  if ! CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESK_FUZZ=ON \
    -DTESK_BENCH=OFF -DTESK_FUZZ_SECONDS="${TESK_FUZZ_SECONDS:-120}"; then
    failures+=("fuzz: configuring build-fuzz failed")
    return 0
  fi
  if ! cmake --build build-fuzz -j "$jobs" --target fuzz_seeds fuzz_game_seeds fuzz_texture_cache fuzz_jpeg \
    fuzz_profile fuzz_saved_day fuzz_world fuzz_level; then
    failures+=("fuzz: building build-fuzz failed")
    return 0
  fi
  # The fuzz targets open no window: no virtual display for them.
  rm -f build-fuzz/Testing/Temporary/LastTestsFailed.log
  ctest --test-dir build-fuzz -L fuzz --output-on-failure -j 2 || note_failed_tests fuzz build-fuzz
}
if command -v clang >/dev/null 2>&1 && fuzzer_works; then
  run_fuzz
else
  echo "No clang with libFuzzer here: the fuzz targets ran their seeds only."
fi

if [ ${#failures[@]} -gt 0 ]; then
  echo "Failed:"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
echo "All tests passed in every configuration."
