#!/usr/bin/env bash
# Builds a debug build with address and undefined-behaviour sanitizers into ./build-sanitize
# and runs every test there: Qt's own checks and the sanitizers catch what a release build hides.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=build-sanitize scripts/build.sh -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON -DSUITE_BUILD_BENCHMARKS=OFF
cd build-sanitize
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 600
