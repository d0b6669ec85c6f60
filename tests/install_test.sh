#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that a desktop finds the program: the
# program itself, its launcher entry line by line, and the icon at every size.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

program=$prefix/bin/kolvat1
if [ -x "$program" ]; then
  version=$("$program" --version)
  [ "$version" = "Kolvat1 1.0" ] || fail "kolvat1 --version says '$version'"
else
  fail "no program at bin/kolvat1"
fi

entry=$prefix/share/applications/kolvat1.desktop
expected=$(cat <<'END'
[Desktop Entry]
Type=Application
Name=Kolvat1
Name[ru]=Колват1
GenericName=Distillation Column Controller
GenericName[ru]=Контроллер ректификационной колонны
Comment=Monitor and configure the process controller of a distillation column
Comment[ru]=Наблюдение и настройка блока управления ректификационной колонной
Exec=kolvat1 %f
Icon=kolvat1
Terminal=false
Categories=Science;Engineering;
Keywords=distillation;column;controller;monitor;trend;
Keywords[ru]=ректификация;колонна;блок;контроллер;монитор;тренд;
StartupWMClass=kolvat1
END
)
if [ -f "$entry" ]; then
  if ! diff <(echo "$expected") "$entry" >&2; then fail "kolvat1.desktop differs (above: < expected, > installed)"; fi
  if command -v desktop-file-validate >/dev/null; then
    # It reports hints and warnings on stdout even when it passes; any line is a finding.
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refuses kolvat1.desktop"
    [ -z "$report" ] || fail "desktop-file-validate: $report"
  else
    echo "note: desktop-file-validate not installed, the entry is not validated"
  fi
else
  fail "no launcher entry at share/applications/kolvat1.desktop"
fi

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }
for side in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${side}x${side}/apps/kolvat1.png
  if [ ! -f "$icon" ]; then
    fail "no icon at share/icons/hicolor/${side}x${side}/apps/kolvat1.png"
    continue
  fi
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
  [ "$(png_size "$icon")" = "${side}x${side}" ] || fail "$icon is $(png_size "$icon"), not ${side}x${side}"
done

# Nothing else: no test program, library or header slips into the installation.
listed=$(cd "$prefix" && find . -type f | sort)
expected_files=$(
  echo ./bin/kolvat1
  echo ./share/applications/kolvat1.desktop
  for side in 128 16 22 24 256 32 48 64; do echo "./share/icons/hicolor/${side}x${side}/apps/kolvat1.png"; done
)
if ! diff <(echo "$expected_files" | sort) <(echo "$listed") >&2; then fail "installed files differ (< expected, > installed)"; fi

[ "$failures" -eq 0 ] || exit 1
echo "installed and checked in $prefix"
