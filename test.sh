#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer configuration,
# and runs every test in both. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh

tesk_install_packages "${TESK_BUILD_PACKAGES[@]}" "${TESK_TEST_PACKAGES[@]}"

jobs=$(nproc 2>/dev/null || echo 4)

run_config() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DTESK_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run >/dev/null 2>&1; then
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  else
    # Tests labelled gl open a real window: give them a virtual display.
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
      ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  fi
}

run_config build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_config build-asan -DCMAKE_BUILD_TYPE=Debug -DTESK_SANITIZE=ON
echo "All tests passed in both configurations."
