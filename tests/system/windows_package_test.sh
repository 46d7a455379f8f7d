#!/usr/bin/env bash
# The Windows zip as a user gets it: one folder zerlo-VERSION-windows-ARCH; programs and
# DLLs that import only DLLs that are Windows's own or in the zip; the windowed program
# for the system's GUI and the console program for its console, both with the icon; a
# README.txt of plain text with CRLF line ends; and its examples, run under wine as on a
# clean Windows (wine's own copies of other libraries off), writing what the native
# program writes.
# Usage: windows_package_test.sh ZIP NATIVE_ZERLO WINE_LOADER OBJDUMP
# (WINEPREFIX names the wine prefix to run in.)
set -euo pipefail
[[ $# -eq 4 ]] || { echo "usage: windows_package_test.sh ZIP NATIVE_ZERLO WINE_LOADER OBJDUMP" >&2; exit 2; }
zip="$1" native="$(realpath "$2")" loader="$3" objdump="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=windows_clean_system.sh
source "$here/windows_clean_system.sh"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

name="$(basename "$zip" .zip)"
unzip -q "$zip" -d "$dir/unpacked"
top="$(cd "$dir/unpacked" && ls -A)"
[[ "$top" == "$name" ]] || fail "the zip holds $(echo "$top" | tr '\n' ' ')instead of the one folder $name"
folder="$dir/unpacked/$name"
for file in zerlo.exe zerlow.exe SDL2.dll README.txt LICENSE.txt licences/zlib.txt licences/SDL2.txt; do
  [[ -f "$folder/$file" ]] || fail "the zip has no $name/$file"
done

# Every DLL that a program or DLL of the zip imports is a system DLL or in the zip.
shipped=()
while IFS= read -r -d '' file; do shipped+=("$(basename "${file,,}")"); done \
  < <(find "$folder" -iname '*.dll' -print0)
checked=0
while IFS= read -r -d '' file; do
  imports="$("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')"
  [[ -n "$imports" ]] || fail "${file#"$folder/"}: objdump lists no imports"
  for import in $imports; do
    [[ " ${windows_system_dlls[*]} ${shipped[*]} " == *" ${import,,} "* ]] ||
      fail "${file#"$folder/"} imports $import, which is neither a Windows system DLL nor in the zip"
  done
  echo "${file#"$folder/"} imports: $(echo "$imports" | tr '\n' ' ')"
  checked=$((checked + 1))
done < <(find "$folder" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
((checked >= 3)) || fail "only $checked programs and DLLs checked"

for program in zerlo.exe:"Windows CUI" zerlow.exe:"Windows GUI"; do
  file="${program%%:*}" subsystem="${program#*:}"
  [[ "$("$objdump" -p "$folder/$file")" == *"($subsystem)"* ]] || fail "$file is not for the $subsystem subsystem"
  [[ "$(wrestool -l --type=14 "$folder/$file")" == *group_icon* ]] || fail "$file has no icon"
done

readme="$folder/README.txt"
! grep -q $'[^\r]$' "$readme" || fail "README.txt has lines that do not end in CRLF"
! grep -qE '`|\*\*|\]\(' "$readme" || fail "README.txt holds Markdown: $(grep -m1 -E '`|\*\*|\]\(' "$readme")"

# The README's examples for cmd.exe and PowerShell, run in the zip's folder.
examples="$(run_readme_examples "$readme" "$folder/zerlo.exe" "$native" "$loader" "$dir/examples")" ||
  failed=1
echo "$examples" | grep -v '^[0-9]*$' || true
examples="$(echo "$examples" | tail -n 1)"
[[ $failed -eq 0 ]] && echo "the zip: one folder, $checked programs and DLLs importing only Windows's DLLs and its own, $examples examples as on Linux"
exit $failed
