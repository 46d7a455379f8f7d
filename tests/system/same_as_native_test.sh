#!/usr/bin/env bash
# A program built for another processor or system writes the same picture, the same text
# rows, the same standard output and the same exit status as this machine's own build:
# the help screen's three examples, a run of two passes and an overflow error, each with
# the arithmetic the program chooses and with the portable one (87=N).
# Usage: same_as_native_test.sh NATIVE_ZERLO [EMULATOR...] CROSS_ZERLO
set -euo pipefail
[[ $# -ge 2 ]] || { echo "usage: same_as_native_test.sh NATIVE_ZERLO [EMULATOR...] CROSS_ZERLO" >&2; exit 2; }
native="$1"
shift
cross=("$@")
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

scripts=(' 1,0,0,0,-1,0\n' ' 0.2,0,4,0,0,-1\n' ' 0,1,0,0,0,0,1\n' ' 0.2,0,4,0,0,-1\ns\n1,0,0,0,-1,0\nn\n'
  ' 1e39\n')
# Runs one program (the words before the options) and records its outputs and status.
run() {
  local name="$1" keys="$2" entries="$3"
  shift 3
  local status=0
  env ${entries:+"$entries"} "$@" --headless --type "$keys" --screenshot "$dir/$name.png" --text "$dir/$name.txt" \
    >"$dir/$name.out" || status=$?
  echo "$status" >"$dir/$name.status"
}
failed=0
compared=0
for entries in "" "87=N"; do
  for script in "${scripts[@]}"; do
    keys="$(printf '%b' "$script")"$'\n'
    what="'$script'${entries:+ with $entries}"
    run native "$keys" "$entries" "$native"
    run cross "$keys" "$entries" "${cross[@]}"
    for file in png txt out status; do
      if ! cmp -s "$dir/native.$file" "$dir/cross.$file"; then
        echo "FAIL: $what: the .$file files differ"
        failed=1
      fi
    done
    compared=$((compared + 1))
    echo "compared $what: status $(cat "$dir/native.status"), $(head -c 60 "$dir/native.out" | tr -d '\n')"
  done
done
[[ $failed -eq 0 ]] && echo "all $compared runs the same"
exit $failed
