#!/usr/bin/env bash
# Renews the manual's pictures (manual/images/*.png) from the real windows: builds the tests
# and runs every test suite named ManualShots* headless, against the adb stand-in, with the
# picture folder set. A window's pictures for the manual are one more ManualShots* test in
# its test folder. Run this after a window changed, look at the pictures, and commit them.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
images=$PWD/manual/images
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}"
mkdir -p "$images"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for program in "$build_dir"/tests/*/test_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  QT_QPA_PLATFORM=offscreen QUILLON_SCREENSHOT_DIR="$images" \
    "$program" --gtest_filter='ManualShots*.*' --gtest_brief=1 >"$log" 2>&1 ||
    { cat "$log" >&2; echo "make-manual-screenshots: $program failed" >&2; exit 1; }
done
ls -l "$images"
