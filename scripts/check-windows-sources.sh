#!/usr/bin/env bash
# Compiles the suite's Windows-only sources (the *_win.cpp adapters and the Windows branches
# of shared units) for syntax against this machine's Qt headers: Qt is included first as
# it is here, then the file sees Q_OS_WIN and _WIN32 as a Windows build does. It catches
# mistakes in code that only a Windows build compiles; it does not link or run anything.
set -euo pipefail
cd "$(dirname "$0")/.."
qt=$(pkg-config --variable=includedir Qt6Core 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t files < <(ls common/adb/*_win.cpp common/services/*_win.cpp; grep -l 'Q_OS_WIN' common/adb/*.cpp common/services/*.cpp | grep -v '_win\.cpp$' | grep -v '_posix\.cpp$')
status=0
for f in "${files[@]}"; do
  {
    echo '#include <QtCore>'
    for h in string vector memory mutex atomic functional thread algorithm cstdint condition_variable deque map set; do
      echo "#include <$h>"
    done
    echo '#define Q_OS_WIN 1'
    echo '#define _WIN32 1'
    echo "#include \"$PWD/$f\""
  } > "$work/check.cpp"
  if ! g++ -std=c++20 -fsyntax-only -fPIC -Wall -Wextra -Wpedantic -Wold-style-cast -Wshadow=local -Werror \
      -DSUITE_VERSION_MAJOR=2 -DSUITE_VERSION_MINOR=0 -DSUITE_VERSION_PATCH=0 -DSUITE_VERSION_TWEAK=1 \
      -DQT_NO_CAST_TO_ASCII -I"$qt" -I"$qt/QtCore" -Icommon/adb -Icommon/services -Icommon/settings \
      -Icommon/platform/win "$work/check.cpp"; then
    echo "check-windows-sources: $f does not compile" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "check-windows-sources: ${#files[@]} Windows sources compile"
exit $status
