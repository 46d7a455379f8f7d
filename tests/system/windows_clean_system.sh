# shellcheck shell=bash disable=SC2034 # the tests that source it use the names
# Sourced by the tests of the Windows packages: the DLLs every Windows has, the wine
# set-up that runs a packaged program as a clean Windows would, and the run of the
# README's examples.
#
# The system DLLs the programs and SDL2.dll may import (names in lower case).
windows_system_dlls=(advapi32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll
  setupapi.dll shell32.dll user32.dll version.dll winmm.dll)
# Wine brings copies of libraries that Windows has not (zlib1.dll); a program that needs
# one runs under wine and fails on Windows. These libraries, which a build of this kind
# may import, are switched off (an empty value), and SDL2, which the package ships and
# the window loads at run time, is taken only from the package (n: native only).
windows_clean_overrides="mscoree,mshtml=;zlib1=;libpng16=;libpng16-16=;libgif-7=;libwinpthread-1="
windows_clean_overrides+=";libgcc_s_seh-1=;libgcc_s_dw2-1=;libstdc++-6=;SDL2=n"
# Wine 8.0's own user32.dll imports its zlib1.dll, so a program with a window cannot run
# with zlib1 switched off; for the window it stays on, and the imports check (which reads
# every program and DLL of the package) answers for zlib.
windows_window_overrides="${windows_clean_overrides/;zlib1=/}"

# run_readme_examples README_TXT ZERLO_EXE NATIVE_ZERLO WINE_LOADER SCRATCH: runs the
# README's examples for cmd.exe and PowerShell (its lines "    .\zerlo.exe ...") as
# written, with ZERLO_EXE under wine as on a clean Windows and with the native program,
# each in a folder of its own: they must write the same files, standard output and status.
# Says what differs, and prints the number of examples last; fails when one differs or
# there are fewer than the help screen's three. Wine's server and its system processes
# run for all the examples, started by a program without the overrides (a server started
# anew for each run, by a run with wine's zlib1 off, has been seen to leave the program
# hanging), and are ended after them: a window needs them started with zlib1 on.
run_readme_examples() {
  local readme="$1" exe="$2" native="$3" loader="$4" scratch="$5" example side status count=0 ok=0
  local words=() emulator
  emulator="$(dirname "${BASH_SOURCE[0]}")/../../cmake/cross/wine_emulator.sh"
  wineserver -p
  "$emulator" "$loader" cmd /c exit </dev/null >/dev/null 2>&1 || true
  while IFS= read -r example; do
    eval "words=(${example#.\\zerlo.exe })"
    for side in native windows; do
      rm -rf "${scratch:?}/$side"
      mkdir -p "$scratch/$side"
      status=0
      if [[ "$side" == native ]]; then
        (cd "$scratch/$side" && "$native" "${words[@]}") </dev/null >"$scratch/$side.out" || status=$?
      else
        # Standard input is not the list of examples: wine's debugger, which a crash of
        # one of wine's own processes starts, would read it.
        (cd "$scratch/$side" && WINEDLLOVERRIDES="$windows_clean_overrides" \
          "$emulator" "$loader" "$exe" "${words[@]}") \
          </dev/null >"$scratch/$side.out" || status=$?
      fi
      echo "$status" >>"$scratch/$side.out"
    done
    if ! diff -r "$scratch/native" "$scratch/windows" >/dev/null ||
      ! cmp -s "$scratch/native.out" "$scratch/windows.out"; then
      echo "FAIL: the README's example writes other files or output under wine (status $(tail -n 1 "$scratch/windows.out"), natively $(tail -n 1 "$scratch/native.out")): $example"
      ok=1
    elif [[ -z "$(ls "$scratch/windows")" ]]; then
      echo "FAIL: the README's example wrote no file: $example"
      ok=1
    fi
    count=$((count + 1))
  done < <(tr -d '\r' <"$readme" | sed -n 's/^    \(\.\\zerlo\.exe .*\)$/\1/p')
  wineserver -k
  wineserver -w
  if ((count < 3)); then
    echo "FAIL: $readme has $count examples for cmd.exe and PowerShell, not the help screen's three"
    ok=1
  fi
  echo "$count"
  return $ok
}
