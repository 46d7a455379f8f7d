#!/usr/bin/env bash
# The Windows installer under wine: a silent install puts the program, its documents and
# the uninstaller under Program Files, a Start-menu folder and an entry in the list of
# programs; the installed program draws the ellipse as the native program does; a silent
# uninstall leaves none of it behind.
# Usage: windows_installer_test.sh SETUP_EXE NATIVE_ZERLO WINE_LOADER
# (WINEPREFIX names the wine prefix to install into).
set -euo pipefail
[[ $# -eq 3 && -n "${WINEPREFIX:-}" ]] ||
  { echo "usage: WINEPREFIX=DIR windows_installer_test.sh SETUP_EXE NATIVE_ZERLO WINE_LOADER" >&2; exit 2; }
setup="$1" native="$2" loader="$3"
# Every wine start goes through the suite's emulator, which starts a program again when
# wine's loader ended without starting it.
wine=("$(dirname "${BASH_SOURCE[0]}")/../../cmake/cross/wine_emulator.sh" "$loader")
# A step that ends the test early says which one it was.
trap 'echo "FAIL: status $? from line $LINENO: $BASH_COMMAND"' ERR
installed="$WINEPREFIX/drive_c/Program Files/Zerlo"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zerlo"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zerlo'
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"${wine[@]}" "$setup" /S
wineserver -w
for file in zerlo.exe SDL2.dll README.md LICENSE.txt uninstall.exe licences/libpng.txt; do
  [[ -f "$installed/$file" ]] || fail "the install has no $file"
done
for entry in "Zerlo.lnk" "Zerlo in the console.lnk" "Uninstall Zerlo.lnk"; do
  [[ -f "$menu/$entry" ]] || fail "the install made no Start-menu entry $entry"
done
"${wine[@]}" reg query "$key" /v DisplayVersion >/dev/null 2>&1 || fail "the install wrote no uninstall entry"

keys=$' 0.2,0,4,0,0,-1\nn\n'
"$native" --headless --type "$keys" --screenshot "$dir/native.png"
"${wine[@]}" "$installed/zerlo.exe" --headless --type "$keys" --screenshot "$dir/installed.png"
cmp -s "$dir/native.png" "$dir/installed.png" || fail "the installed program draws another ellipse"

# The uninstaller copies itself away and runs from there: wait for wine's processes.
"${wine[@]}" "$installed/uninstall.exe" /S
wineserver -w
[[ ! -e "$installed" ]] || fail "the uninstall left $(cd "$installed" && find . -mindepth 1 | tr '\n' ' ')"
[[ ! -e "$menu" ]] || fail "the uninstall left the Start-menu folder"
! "${wine[@]}" reg query "$key" >/dev/null 2>&1 || fail "the uninstall left the uninstall entry"
[[ $failed -eq 0 ]] && echo "installed, drew the ellipse as the native program, uninstalled: nothing left"
exit $failed
