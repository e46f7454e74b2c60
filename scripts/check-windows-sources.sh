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
dirs=(common Quillon Skiffway Sweepwell resources)
mapfile -t files < <({ find "${dirs[@]}" -name '*_win.cpp'; grep -rl --include='*.cpp' -e 'Q_OS_WIN' -e '_WIN32' "${dirs[@]}" | grep -v '_posix\.cpp$'; } | sort -u)
find "${dirs[@]}" -name '*.h' -printf '-I%h\n' | sort -u > "$work/includes"
n=0
for f in "${files[@]}"; do
  n=$((n + 1))
  {
    echo "// $f"
    echo '#include <QtCore>'
    case "$f" in
      */widgets/*|*/ui/*) echo '#include <QtWidgets>' ;;
    esac
    for h in string vector memory mutex atomic functional thread algorithm cstdint condition_variable deque map set; do
      echo "#include <$h>"
    done
    echo '#define Q_OS_WIN 1'
    echo '#define _WIN32 1'
    echo "#include \"$PWD/$f\""
  } > "$work/check$n.cpp"
done
export qt work
check() {
  # shellcheck disable=SC2046
  g++ -std=c++20 -fsyntax-only -fPIC -Wall -Wextra -Wpedantic -Wold-style-cast -Wshadow=local -Werror \
    -DSUITE_VERSION_MAJOR=2 -DSUITE_VERSION_MINOR=0 -DSUITE_VERSION_PATCH=0 -DSUITE_VERSION_TWEAK=1 \
    -DQT_NO_CAST_TO_ASCII -DPCRE2_STATIC -DSUITE_VERSION_TEXT='"2.0.0.1"' -DSUITE_SHARE_NAME='"android-dev-suite"' \
    -I"$qt" -I"$qt/QtCore" -I"$qt/QtGui" -I"$qt/QtWidgets" $(cat "$work/includes") "$1" ||
    { echo "check-windows-sources: $(head -1 "$1" | cut -c4-) does not compile" >&2; return 1; }
}
export -f check
ls "$work"/check*.cpp | xargs -P "$(nproc)" -n 1 bash -c 'check "$0"'
echo "check-windows-sources: ${#files[@]} Windows sources compile"
