#!/usr/bin/env bash
# Installs what is missing, builds the game and its data, and starts it in
# the run folder, which holds the generated Data/.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh

tesk_install_packages "${TESK_BUILD_PACKAGES[@]}"

jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESK_TESTS=OFF -DTESK_BENCH=OFF >/dev/null
cmake --build build-play -j "$jobs" --target kestrova gamedata

mkdir -p run
rm -rf run/Data run/screenbranding
cp -r build-play/Data run/Data
# The brand screen's picture is read from beside Data/.
cp -r build-play/screenbranding run/screenbranding
cd run
exec ../build-play/src/kestrova
