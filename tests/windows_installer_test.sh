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
wine=("$(dirname "${BASH_SOURCE[0]}")/wine_emulator.sh" "$loader")
# A step that ends the test early says which one it was.
trap 'echo "FAIL: status $? from line $LINENO: $BASH_COMMAND"' ERR
installed="$WINEPREFIX/drive_c/Program Files/Zerlo"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zerlo"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zerlo'
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Waits until wine's processes have ended (an installer's work goes on after the process
# that was started has ended), up to a deadline far above the slowest machine.
wait_for_wine() {
  local deadline=$((SECONDS + 600)) waiter
  wineserver -w &
  waiter=$!
  while kill -0 "$waiter" 2>/dev/null; do
    if ((SECONDS >= deadline)); then
      kill "$waiter"
      fail "wine's processes still ran after 600 s"
      break
    fi
    sleep 0.2
  done
  wait "$waiter" || true
}

"${wine[@]}" "$setup" /S
wait_for_wine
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

# The uninstaller copies itself away and runs from there, and its copy deletes the
# original once that has ended.
"${wine[@]}" "$installed/uninstall.exe" /S
wait_for_wine
# A file in use is left for Windows to delete at the next start, as Windows notes in the
# registry: what is left must be noted so.
if [[ -e "$installed" ]]; then
  pending="$("${wine[@]}" reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
    /v PendingFileRenameOperations 2>/dev/null || true)"
  while IFS= read -r -d '' left; do
    relative="${left#"$installed"}"
    grep -qiF -- "C:\Program Files\Zerlo${relative//\//\\}" <<<"$pending" ||
      fail "the uninstall left .$relative without marking it for deletion at the next start"
  done < <(find "$installed" -print0)
  echo "the uninstall left $(find "$installed" | wc -l) path(s), marked for deletion at the next start"
fi
[[ ! -e "$menu" ]] || fail "the uninstall left the Start-menu folder"
! "${wine[@]}" reg query "$key" >/dev/null 2>&1 || fail "the uninstall left the uninstall entry"
[[ $failed -eq 0 ]] && echo "installed, drew the ellipse as the native program, uninstalled: nothing left"
exit $failed
