#!/usr/bin/env bash
# The Windows installer under wine, in a new prefix whose user has a home of the test's
# own: a silent install puts the programs, their documents and the uninstaller under
# Program Files, a Start-menu folder whose shortcuts start in the user's profile, and an
# entry in the list of programs with its icon, version and size; the installed console
# program runs the README's examples as the native program does, as on a clean Windows;
# the Start menu's Zerlo opens the window and no console, and its screenshot key saves
# into the user's Pictures\Zerlo; a silent uninstall leaves none of the installer's files
# behind, and the user's pictures.
# Usage: windows_installer_test.sh SETUP_EXE NATIVE_ZERLO WINE_LOADER
# (WINEPREFIX names the wine prefix to make and install into.)
set -euo pipefail
[[ $# -eq 3 && -n "${WINEPREFIX:-}" ]] ||
  { echo "usage: WINEPREFIX=DIR windows_installer_test.sh SETUP_EXE NATIVE_ZERLO WINE_LOADER" >&2; exit 2; }
setup="$1" native="$(realpath "$2")" loader="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=windows_clean_system.sh
source "$here/windows_clean_system.sh"
# shellcheck source=poll.sh
source "$here/poll.sh"
# Every wine start goes through the suite's emulator, which starts a program again when
# wine's loader ended without starting it.
wine=("$here/../../cmake/cross/wine_emulator.sh" "$loader")
dir="$(mktemp -d)"
server=""
# shellcheck disable=SC2317 # called by the trap
cleanup() {
  [[ -n "$server" ]] && kill "$server" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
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

# The prefix's user folders are linked to the home's folders that exist: a home of the
# test's own keeps the pictures in the prefix.
mkdir -p "$dir/home" "$WINEPREFIX"
[[ -f "$WINEPREFIX/system.reg" ]] || HOME="$dir/home" "$loader" wineboot --init >/dev/null 2>&1 || true
wait_for_wine
installed="$WINEPREFIX/drive_c/Program Files/Zerlo"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zerlo"
pictures="$WINEPREFIX/drive_c/users/$(id -un)/Pictures/Zerlo"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zerlo'

"${wine[@]}" "$setup" /S
wait_for_wine
for file in zerlo.exe zerlow.exe SDL2.dll README.txt LICENSE.txt uninstall.exe licences/libpng.txt; do
  [[ -f "$installed/$file" ]] || fail "the install has no $file"
done
# A shortcut's strings are UTF-16: without the zero bytes they read as text.
for entry in "Zerlo.lnk:zerlow.exe" "Zerlo in the console.lnk:zerlo.exe" "Zerlo README.lnk:README.txt" \
  "Uninstall Zerlo.lnk:uninstall.exe"; do
  shortcut="$menu/${entry%%:*}"
  if [[ ! -f "$shortcut" ]]; then
    fail "the install made no Start-menu entry ${entry%%:*}"
    continue
  fi
  text="$(tr -d '\0' <"$shortcut")"
  [[ "$text" == *"${entry#*:}"* ]] || fail "${entry%%:*} does not start ${entry#*:}"
  [[ "$text" == *"%USERPROFILE%"* ]] || fail "${entry%%:*} does not start in the user's profile folder"
done
entry="$("${wine[@]}" reg query "$key" 2>/dev/null | tr -d '\r' || true)"
for value in 'DisplayIcon.*zerlow\.exe' "DisplayVersion.*REG_SZ.*[0-9]" 'EstimatedSize.*REG_DWORD.*0x[0-9a-f]*[1-9a-f]' \
  'UninstallString.*uninstall\.exe'; do
  grep -q "$value" <<<"$entry" || fail "the uninstall entry has no ${value%%.*}: $entry"
done
for setting in Publisher:ZERLO_PUBLISHER HelpLink:ZERLO_HELP_LINK; do
  variable="${setting#*:}"
  wanted="${!variable:-}"
  if [[ -z "$wanted" ]]; then
    ! grep -q "${setting%%:*}" <<<"$entry" || fail "the uninstall entry names a ${setting%%:*}, which no setting gave"
  else
    grep -qF "$wanted" <<<"$entry" || fail "the uninstall entry's ${setting%%:*} is not $wanted"
  fi
done

# The installed console program as on a clean Windows.
examples="$(run_readme_examples "$installed/README.txt" "$installed/zerlo.exe" "$native" "$loader" "$dir/examples")" ||
  failed=1
echo "$examples" | grep -v '^[0-9]*$' || true

# The Start menu's Zerlo, its shortcut's command line (zerlow.exe, no arguments, in the
# user's profile folder, checked above) started as the shell starts a program (wine's
# start, which opens a console for a console program), on an X server of its own: the
# window and no console, and the screenshot key's picture in Pictures\Zerlo. (Wine's
# shell does not expand the variable of the shortcut's working folder, as Windows's does,
# so wine's start of the shortcut itself fails: "Path not found".)
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  : >"$dir/display"
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 3>"$dir/display" 2>"$dir/xvfb.err" &
  server=$!
  poll grep -q '^[0-9][0-9]*$' "$dir/display" || fail "Xvfb did not start"
  DISPLAY=":$(head -n 1 "$dir/display")"
  export DISPLAY
  WINEDLLOVERRIDES="$windows_window_overrides" "$loader" start /d "C:\\users\\$(id -un)" \
    /unix "$installed/zerlow.exe" </dev/null >/dev/null 2>"$dir/window.err" &
  # shellcheck disable=SC2317 # called by poll
  find_window() { window="$(xdotool search --name '^Zerlo \(PrtSc' 2>/dev/null | head -n 1)" && [[ -n "$window" ]]; }
  if poll find_window; then
    # Wine names each X window's class after its program: the console would be conhost's.
    consoles="$(xdotool search --class 'conhost|wineconsole' 2>/dev/null || true)"
    [[ -z "$consoles" ]] || fail "a console opened beside the window"
    "$native" --headless --type '' --screenshot "$dir/help.png"
    xdotool windowfocus --sync "$window" key ctrl+alt+s
    poll test -s "$pictures/zerlo-0001.png" || fail "the screenshot key saved nothing in $pictures"
    cmp -s "$dir/help.png" "$pictures/zerlo-0001.png" 2>/dev/null ||
      fail "the screenshot is not the help screen the native program draws"
    # shellcheck disable=SC2317 # called by poll
    shows_path() { [[ "$(xdotool getwindowname "$window")" == *"saved C:\\users\\"*"\\Pictures\\Zerlo\\zerlo-0001.png"* ]]; }
    poll shows_path || fail "the title does not name the picture's path: $(xdotool getwindowname "$window")"
    # Leaves the help screen, draws the all-zero curve and answers N: the run ends.
    xdotool key space Return n Return
  else
    fail "the Start menu's Zerlo opened no window"
  fi
  wait_for_wine
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=""
else
  echo "Xvfb or xdotool is missing: the window from the Start menu is not tried"
fi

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
[[ -f "$pictures/zerlo-0001.png" ]] || ! command -v Xvfb >/dev/null ||
  fail "the uninstall removed the user's picture"
[[ $failed -eq 0 ]] &&
  echo "installed, ran $(echo "$examples" | tail -n 1) examples as the native program, opened the window from the Start menu, uninstalled: nothing of the installer's left"
exit $failed
