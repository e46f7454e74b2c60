#!/usr/bin/env bash
# Builds the suite's Debian package, unpacks it into a scratch root (dpkg -x) and checks it:
# each program with its desktop file, the icons and the manual are there, the package's
# dependencies name adb, aapt and the package of every library the programs link, and each
# program starts from the scratch root and keeps running offscreen.
# Usage: scripts/check-package.sh [build-dir] [cpack] ["prog1;prog2"]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
cpack=${2:-cpack}
IFS=';' read -r -a programs <<<"${3:-quillon2;Skiffway;Sweepwell}"
name=android-dev-suite

for tool in dpkg dpkg-deb objdump ldd timeout "$cpack"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "check-package: skipped, $tool is missing"
    exit 77
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "check-package: FAIL: $*"; failures=$((failures + 1)); }

if ! (cd "$scratch" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out") >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  fail "cpack could not build the package"
  exit 1
fi
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { fail "expected one .deb, found: ${debs[*]}"; exit 1; }
deb=${debs[0]}
root=$scratch/root
dpkg-deb -x "$deb" "$root"
depends=$(dpkg-deb -f "$deb" Depends)
echo "check-package: $(basename "$deb"), Depends: $depends"

# The package names of Depends, alternatives included, one a line.
depends_names=$(echo "$depends" | tr ',|' '\n\n' | awk 'NF {print $1}')
depends_on() { grep -qxF -- "$1" <<<"$depends_names"; }
for tool in adb aapt; do depends_on "$tool" || fail "Depends lacks $tool"; done

# The Debian package of a library path; usrmerge registers some under /lib, some under /usr/lib.
package_of() {
  local path=$1 real
  real=$(readlink -f "$path")
  for candidate in "$path" "$real" "/usr${path#/usr}" "${path#/usr}" "/usr${real#/usr}" "${real#/usr}"; do
    if dpkg -S "$candidate" >/dev/null 2>&1; then
      dpkg -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1
      return
    fi
  done
}

# Only the programs in bin/.
expected=$(printf '%s\n' "${programs[@]}" | sort)
found=$(ls "$root/usr/bin" 2>/dev/null | sort)
[ "$found" = "$expected" ] || fail "usr/bin holds [$(echo $found)], expected [$(echo $expected)]"

for program in "${programs[@]}"; do
  bin=$root/usr/bin/$program
  [ -x "$bin" ] || { fail "$program is not installed"; continue; }
  desktop=$root/usr/share/applications/$program.desktop
  if [ ! -f "$desktop" ]; then
    fail "no desktop file for $program"
  else
    exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n1)
    [ "${exec_line%% *}" = "$program" ] || fail "$program.desktop starts '$exec_line'"
    icon=$(sed -n 's/^Icon=//p' "$desktop" | head -n1)
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
      echo "check-package: note: icon $icon.svg of $program.desktop is not in resources/icons/app yet"
    if command -v desktop-file-validate >/dev/null 2>&1; then
      desktop-file-validate "$desktop" || fail "$program.desktop does not validate"
    fi
  fi
  if objdump -p "$bin" | grep -E 'R(UN)?PATH' | grep -q "$build"; then
    fail "$program keeps a run path into the build tree"
  fi
  for lib in $(objdump -p "$bin" | awk '$1 == "NEEDED" {print $2}'); do
    # "lib => path (address)", or the loader as "path (address)".
    path=$(ldd "$bin" | awk -v lib="$lib" '$1 == lib {print $3} $1 ~ ("/" lib "$") {print $1}' | head -n1)
    [ -n "$path" ] && [ "$path" != "not" ] || { fail "$program: $lib not found"; continue; }
    package=$(package_of "$path")
    [ -n "$package" ] || { fail "$program: no package owns $path"; continue; }
    depends_on "$package" || fail "$program links $lib of $package, which Depends does not name"
  done
done

for icon in "$src"/resources/icons/app/*.svg; do
  [ -e "$icon" ] || continue
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$(basename "$icon")" ] || fail "icon $(basename "$icon") is not installed"
done
if [ -d "$src/manual" ]; then
  diff -r -x CMakeLists.txt "$src/manual" "$root/usr/share/$name/manual" >/dev/null || fail "the manual is not installed whole in share/$name/manual"
fi

# Every program at once, each in a fresh profile; still running after 3 s means it started.
mkdir -p "$scratch/config/Brindlecott/androidQuillon"
: >"$scratch/config/Brindlecott/androidQuillon/check.txt"
pids=()
for program in "${programs[@]}"; do
  [ -x "$root/usr/bin/$program" ] || continue
  (
    cd "$scratch"
    env -u DISPLAY -u WAYLAND_DISPLAY -u LD_LIBRARY_PATH HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
      QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/$program" >"$scratch/$program.log" 2>&1
  ) &
  pids+=("$!:$program")
done
for entry in "${pids[@]}"; do
  rc=0
  wait "${entry%%:*}" || rc=$?
  program=${entry#*:}
  if [ "$rc" -ne 124 ]; then
    cat "$scratch/$program.log"
    fail "$program ended with $rc instead of running until stopped"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "check-package: $failures failure(s)"
  exit 1
fi
echo "check-package: ok (${programs[*]})"
