#!/usr/bin/env bash
# Installs what is missing, builds the normal, the sanitizer and (with clang)
# the fuzz configuration, and runs every test in each. The builds take turns,
# each with all the jobs; a configuration's tests start as soon as it is
# built, beside the next build, which runs at a lower priority than the
# normal tests so that their frames come first. Each configuration's output
# goes to its log (build/test.log, build-asan/test.log, build-fuzz/test.log),
# shown whole once that configuration is over. A configuration that fails to
# build or fails a test does not stop the others: the script goes on, names
# at the end every failed build and every failed test of every
# configuration, and exits non-zero.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh

tesk_install_packages "${TESK_BUILD_PACKAGES[@]}" "${TESK_TEST_PACKAGES[@]}"

# TESK_JOBS caps the parallelism on a shared machine.
jobs=${TESK_JOBS:-$(nproc 2>/dev/null || echo 4)}

# One line per failure, "configuration: what", written by whichever
# configuration finds it, for the closing report.
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
failures=$state/failures
touch "$failures"
fail() { echo "$1: $2" >> "$failures"; }

started=$SECONDS
say() { echo "[$((SECONDS - started)) s] $*"; }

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
      fail "$config" "test ${line#*:} failed"
      named=1
    done < "$log"
  fi
  [ "$named" -eq 1 ] || fail "$config" "ctest failed"
}

# ctest in the folder at the niceness, with its arguments; the failures it
# names are noted under the configuration. Never fails itself, so the script
# goes on. The window tests start a virtual display each
# (tests/gl/OwnDisplayEnvironment.cpp).
run_ctest() {
  local config=$1 dir=$2 priority=$3; shift 3
  # Left from an earlier run it would name tests that passed this time.
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  LIBGL_ALWAYS_SOFTWARE=1 nice -n "$priority" ctest --test-dir "$dir" "$@" || note_failed_tests "$config" "$dir"
}

# Configures the folder with the options and builds it (the targets given
# with --target, else all) at the niceness, its output in its log; false,
# with the failure noted and the log shown, when either fails.
build_config() {
  local config=$1 dir=$2 priority=$3; shift 3
  local what=()
  if [ "${1:-}" = "--target" ]; then
    read -r -a what <<< "$2"
    what=(--target "${what[@]}")
    shift 2
  fi
  mkdir -p "$dir"
  rm -f "$dir/test.log"
  say "$config: building $dir"
  if ! cmake -S . -B "$dir" -G Ninja "$@" >> "$dir/test.log" 2>&1; then
    fail "$config" "configuring $dir failed"
    cat "$dir/test.log"
    return 1
  fi
  if ! nice -n "$priority" cmake --build "$dir" -j "$jobs" "${what[@]}" >> "$dir/test.log" 2>&1; then
    fail "$config" "building $dir failed"
    cat "$dir/test.log"
    return 1
  fi
  say "$config: built"
}

# The configuration's tests at the niceness, their output in its log, which
# is shown once they are over.
test_config() {
  local config=$1 dir=$2 priority=$3; shift 3
  say "$config: testing"
  run_ctest "$config" "$dir" "$priority" "$@" >> "$dir/test.log" 2>&1
  say "$config: tested; its log follows"
  cat "$dir/test.log"
  say "$config: end of its log"
}

# The fuzz targets as libFuzzer programs, when clang is there: together they
# run for a bounded time (TESK_FUZZ_SECONDS, each its share, all at once) and
# fail on any crash or sanitizer report.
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

pids=()
if build_config normal build 0 -DTESK_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
  test_config normal build 0 --output-on-failure -j "$jobs" &
  pids+=($!)
fi
# The sanitizer and fuzz builds and tests yield to the normal tests, some
# of which play in real time.
# The sanitizers' options for this configuration's build and tests only.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if build_config sanitizer build-asan 10 -DTESK_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DTESK_SANITIZE=ON; then
  test_config sanitizer build-asan 10 --output-on-failure -j "$jobs" &
  pids+=($!)
fi
unset ASAN_OPTIONS UBSAN_OPTIONS
if command -v clang >/dev/null 2>&1 && fuzzer_works; then
  if CC=clang CXX=clang++ build_config fuzz build-fuzz 10 \
    --target "fuzz_seeds fuzz_game_seeds fuzz_texture_cache fuzz_jpeg fuzz_profile fuzz_saved_day fuzz_world fuzz_level" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESK_FUZZ=ON -DTESK_BENCH=OFF -DTESK_FUZZ_SECONDS="${TESK_FUZZ_SECONDS:-120}"; then
    # The fuzz targets open no window and take their shares of the time side by side.
    test_config fuzz build-fuzz 10 -L fuzz --output-on-failure -j "$jobs" &
    pids+=($!)
  fi
else
  echo "No clang with libFuzzer here: the fuzz targets ran their seeds only."
fi
for pid in "${pids[@]}"; do wait "$pid" || true; done
say "every configuration is over"

if [ -s "$failures" ]; then
  echo "Failed:"
  sed 's/^/  /' "$failures"
  exit 1
fi
echo "All tests passed in every configuration."
