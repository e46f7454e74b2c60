#!/usr/bin/env bash
# Builds the Windows platform core (common/platform/win) with mingw-w64 and runs its tests
# under wine, headless (xvfb-run gives wine's windows a display). Installs what is missing.
# WIN_BUILD_DIR (default build-win) holds the build and the wine prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build="${WIN_BUILD_DIR:-build-win}"
cmake -S tests/win -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$build" -j "$(nproc)"

wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The server started below needs the prefix folder to exist.
mkdir -p "$WINEPREFIX"
# Only this prefix's wine server is ended, also when the tests fail.
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
# The prefix is made inside the same display session as the tests: wine's desktop process
# keeps the display it was started with. The prefix's server is kept running from before
# wineboot to the end: a server that ended in between would be started again by the test
# program, together with wine's services. The test program writes to a file, not a pipe:
# a console host that wine starts for it can outlive it, and would hold a pipe open and keep
# its reader waiting after the tests have ended.
xvfb-run -a bash -c '
  set -e
  "$2" -p
  "$0" wineboot -i >/dev/null 2>&1 || true
  cd "$1"
  log=$(mktemp)
  status=0
  timeout 600 "$0" ./test_win_platform.exe >"$log" 2>&1 </dev/null || status=$?
  cat "$log"
  rm -f "$log"
  [ "$status" -eq 0 ] || echo "test-windows: the Windows tests failed (status $status)" >&2
  exit "$status"
' "$wine" "$build" "$wineserver"
