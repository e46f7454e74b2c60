#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer into ./build-fuzz and runs each one for a
# few seconds from its seeds (FUZZ_SECONDS, default 5: about half a minute in all on 2 cores),
# so a crash that the seeds or a short search find fails CI.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSUITE_FUZZ=ON -DSUITE_BUILD_TESTS=OFF -DSUITE_BUILD_BENCHMARKS=OFF
cmake --build build-fuzz --parallel "$(nproc)" --target fuzz_all
QT_QPA_PLATFORM=offscreen JOBS=$(nproc) BUILD_DIR=build-fuzz scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
