#!/usr/bin/env bash
# A program built for another processor writes the same picture and the same text rows
# as this machine's own build: the help screen's three examples and an overflow error.
# Usage: same_as_native_test.sh NATIVE_ZERLO [EMULATOR...] CROSS_ZERLO
set -euo pipefail
[[ $# -ge 2 ]] || { echo "usage: same_as_native_test.sh NATIVE_ZERLO [EMULATOR...] CROSS_ZERLO" >&2; exit 2; }
native="$1"
shift
cross=("$@")
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

scripts=(' 1,0,0,0,-1,0\n' ' 0.2,0,4,0,0,-1\n' ' 0,1,0,0,0,0,1\n' ' 1e39\n')
failed=0
for script in "${scripts[@]}"; do
  keys="$(printf "$script")"$'\n'
  "$native" --headless --type "$keys" --screenshot "$dir/native.png" --text "$dir/native.txt" \
    >"$dir/native.out"
  "${cross[@]}" --headless --type "$keys" --screenshot "$dir/cross.png" --text "$dir/cross.txt" \
    >"$dir/cross.out"
  for file in png txt out; do
    if ! cmp -s "$dir/native.$file" "$dir/cross.$file"; then
      echo "FAIL: '$script': the .$file files differ"
      failed=1
    fi
  done
  [[ $failed -eq 0 ]] && echo "same: '$script' ($(head -c 60 "$dir/native.out" | tr -d '\n'))"
done
exit $failed
