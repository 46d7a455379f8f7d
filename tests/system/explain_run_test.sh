#!/usr/bin/env bash
# A run with --explain (as text and as JSON) writes the same picture, text rows and GIF
# (whose frame times follow the arithmetic's step counts) as the same run without it;
# the JSON is one object a pass, each valid by docs/explain.schema.json.
# Usage: explain_run_test.sh SCHEMA ZERLO [EMULATOR...]
set -euo pipefail
schema="$1"
shift
zerlo=("$@")
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Five passes: the help screen's three examples, the singles' hyperbola of a typed
# parabola, a det3 that underflows; then an F that overflows in the sixth.
keys=' 1,0,0,0,-1,0
s
0.2,0,4,0,0,-1
s
0,1,0,0,0,0,1
s
0.1,0.3,0.9,0,0,-1
s
1e-16,0,1e-16,0,0,1e-16
s
4e36,0,0,0,0,0
'
run() {
  local name="$1"
  shift
  "${zerlo[@]}" --headless --type "$keys" --screenshot "$scratch/$name.png" \
    --text "$scratch/$name.txt" --record "$scratch/$name.gif" "$@" >"$scratch/$name.out"
}
run plain
run json --explain "$scratch/explain.json" --explain-format json
run text --explain -
for name in json text; do
  for ext in png txt gif; do
    cmp "$scratch/plain.$ext" "$scratch/$name.$ext"
  done
done
# Standard output holds the explanation and, after it, what the run itself wrote.
[[ ! -s "$scratch/json.out" ]] && cmp "$scratch/plain.out" "$scratch/json.out"
grep -q '^Pass 6: "4e36,0,0,0,0,0"$' "$scratch/text.out"
grep -q '"iperbole non degenere"' "$scratch/text.out"

python3 - "$schema" "$scratch/explain.json" <<'PYTHON'
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
passes = [json.loads(line) for line in open(sys.argv[2], encoding="utf-8")]
for one in passes:
    validator.validate(one)
assert [p["pass"] for p in passes] == [1, 2, 3, 4, 5, 6], [p["pass"] for p in passes]
kinds = [p["kind"] for p in passes]
assert kinds == ["parabola", "real_ellipse", "crossing_lines", "hyperbola", "imaginary_ellipse",
                 "double_line"], kinds
assert passes[3]["kind_of_typed"] == "parallel_lines"
assert passes[3]["det2"]["program"]["exact"]["sign"] == -1
assert passes[3]["det2"]["exact_over_typed"]["sign"] == 0
assert passes[4]["verdict"]["program"] == "ellisse degenere"
assert passes[4]["verdict"]["exact_over_stored"] == "ellisse non degenere"
# Stopped by F's overflow in the trace, after the verdict: det2 and det3 are the run's.
assert not passes[5]["traced"] and passes[5]["stop"] == "Error 6 at pgm-ctr: 950"
assert passes[5]["verdict"]["program"] == "parabola degenere"
# A wrong object is refused: the schema checks something.
broken = dict(passes[0], kind="ellipse")
try:
    validator.validate(broken)
    raise SystemExit("the schema took an unknown kind")
except jsonschema.ValidationError:
    pass
print(f"{len(passes)} passes, each valid")
PYTHON
