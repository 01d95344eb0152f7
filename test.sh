#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer configuration,
# and runs every test in both. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh

tesk_install_packages "${TESK_BUILD_PACKAGES[@]}" "${TESK_TEST_PACKAGES[@]}"

# TESK_JOBS caps the parallelism on a shared machine.
jobs=${TESK_JOBS:-$(nproc 2>/dev/null || echo 4)}

run_config() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DTESK_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run >/dev/null 2>&1; then
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  else
    # Tests labelled gl open a real window: give them a virtual display.
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
      ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  fi
}

run_config build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_config build-asan -DCMAKE_BUILD_TYPE=Debug -DTESK_SANITIZE=ON

# The fuzz targets as libFuzzer programs, when clang is there: together they
# run for a bounded time (TESK_FUZZ_SECONDS, each its share) and fail on any
# crash or sanitizer report.
fuzzer_works() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe/probe.cpp"
  clang++ -fsanitize=fuzzer,address "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1
  local ok=$?
  rm -rf "$probe"
  return $ok
}
if command -v clang >/dev/null 2>&1 && fuzzer_works; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESK_FUZZ=ON \
    -DTESK_BENCH=OFF -DTESK_FUZZ_SECONDS="${TESK_FUZZ_SECONDS:-180}"
  cmake --build build-fuzz -j "$jobs" --target fuzz_seeds fuzz_game_seeds fuzz_texture_cache fuzz_jpeg \
    fuzz_profile fuzz_saved_day fuzz_world fuzz_level
  ctest --test-dir build-fuzz -L fuzz --output-on-failure -j 2
else
  echo "No clang with libFuzzer here: the fuzz targets ran their seeds only."
fi
echo "All tests passed in every configuration."
