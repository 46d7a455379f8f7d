#!/usr/bin/env bash
# Every option that `zerlo --help` lists is described in the man page (as a bold
# option), and the man page describes no option that --help lacks.
# Usage: man_page_options_test.sh ZERLO MAN_PAGE (the built roff, zerlo.1)
set -euo pipefail
zerlo="$1" man_page="$2"
help_options="$("$zerlo" --help | grep -oE -- '--[a-z]+' | sort -u)"
man_options="$(grep -oE -- '\\fB--[a-z]+\\fR' "$man_page" | sed 's/\\f[BR]//g' | sort -u)"
[[ -n "$help_options" ]] || { echo "--help lists no option" >&2; exit 1; }
missing="$(comm -23 <(echo "$help_options") <(echo "$man_options"))"
extra="$(comm -13 <(echo "$help_options") <(echo "$man_options"))"
[[ -z "$missing" ]] || echo "in --help but not in the man page: $missing" >&2
[[ -z "$extra" ]] || echo "in the man page but not in --help: $extra" >&2
[[ -z "$missing" && -z "$extra" ]]
echo "$(echo "$help_options" | wc -l) options, in both"
