#!/usr/bin/env bash
# Every command block of the README that runs the built program (build/release/zerlo, as
# scripts/run.sh leaves it) runs as written, in turn, in one scratch folder where that
# path is the program under test: each must exit with status 0 and give the output it
# names, a PNG, a GIF or the 25 text rows, in the file or on standard output.
# Usage: readme_examples_test.sh README ZERLO
set -euo pipefail
readme="$1" zerlo="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/build/release"
ln -s "$(realpath "$zerlo")" "$dir/build/release/zerlo"

# The README's indented blocks, each as a file of its own with the indent removed.
awk -v out="$dir/block" '
  /^    / { if (!open) { n++; open = 1 } sub(/^    /, ""); print > (out n); next }
  { open = 0 }
' "$readme"

# Whether the output in `file` is what its option names: the picture or the text rows.
check_output() {
  local option="$1" file="$2"
  case "$option" in
    --screenshot) [[ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" == "211PNG" ]] ;;
    --record) [[ "$(head -c 4 "$file")" == "GIF8" ]] ;;
    --text) [[ "$(wc -l <"$file")" -eq 25 ]] ;;
  esac
}

failed=0 examples=0
for block in "$dir"/block*; do
  grep -q '^build/release/zerlo ' "$block" || continue
  examples=$((examples + 1))
  if ! (cd "$dir" && bash -eu "$block" >"$dir/out" 2>"$dir/err"); then
    echo "failed: $(cat "$block")" >&2
    cat "$dir/err" >&2
    failed=1
    continue
  fi
  outputs="$(tr '\n' ' ' <"$block" | grep -oE -- "--(screenshot|record|text)[ =][^ ']+" || true)"
  if [[ -z "$outputs" ]]; then
    echo "gives no output: $(cat "$block")" >&2
    failed=1
  fi
  while read -r named; do
    [[ -n "$named" ]] || continue
    option="${named%%[ =]*}" file="${named#*[ =]}"
    if [[ "$file" == "-" ]]; then file="$dir/out"; else file="$dir/$file"; fi
    check_output "$option" "$file" || { echo "$option did not give its output: $(cat "$block")" >&2; failed=1; }
  done <<<"$outputs"
done
[[ "$examples" -gt 0 ]] || { echo "no example runs build/release/zerlo" >&2; exit 1; }
[[ "$failed" -eq 0 ]] || exit 1
echo "$examples examples, each as written"
