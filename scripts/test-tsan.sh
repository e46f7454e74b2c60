#!/usr/bin/env bash
# Builds the suite with ThreadSanitizer into ./build-tsan and runs every test there. Qt is
# not built with the sanitizer, so the suppressions in scripts/tsan.supp (each with its
# reason) cover what Qt's own locks order; any other report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=build-tsan scripts/build.sh -DSUITE_TSAN=ON -DSUITE_BUILD_BENCHMARKS=OFF
cd build-tsan
# die_after_fork=0: QProcess forks while other threads run, and its child only calls exec.
QT_QPA_PLATFORM=offscreen \
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$PWD/../scripts/tsan.supp" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 900
