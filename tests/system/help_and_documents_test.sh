#!/usr/bin/env bash
# `zerlo --help`, the man page and the README name the same options, environment settings
# and keystroke-script key names: each list is read from each document and compared.
# Usage: help_and_documents_test.sh ZERLO MAN_PAGE README (the built roff, zerlo.1)
set -euo pipefail
zerlo="$1" man_page="$2" readme="$3"
help="$("$zerlo" --help)"
failed=0

# Compares two sorted lists of names, saying which side lacks what.
same() {
  local what="$1" first_name="$2" first="$3" second_name="$4" second="$5"
  [[ -n "$first" ]] || { echo "$first_name names no $what" >&2; failed=1; return; }
  local missing extra
  missing="$(comm -23 <(echo "$first") <(echo "$second"))"
  extra="$(comm -13 <(echo "$first") <(echo "$second"))"
  [[ -z "$missing" ]] || { echo "$what in $first_name but not in $second_name: $missing" >&2; failed=1; }
  [[ -z "$extra" ]] || { echo "$what in $second_name but not in $first_name: $extra" >&2; failed=1; }
}

# The man page's section NAME, in its roff.
man_section() { sed -n "/^\.SH $1\$/,/^\.SH /p" "$man_page"; }

# Options: those --help lists; the man page's bold ones; the README's table of options.
help_options="$(grep -oE -- '(^|[ (])-(-[a-z][a-z-]*[a-z]|h)\b' <<<"$help" | grep -oE -- '-.*' | sort -u)"
man_options="$(man_section OPTIONS | grep -oE -- '\\fB-(-[a-z][a-z-]*|h)\\fR' | sed 's/\\f[BR]//g' | sort -u)"
readme_options="$(grep -E '^\| `-' "$readme" | cut -d'|' -f2 | grep -oE -- '`-(-[a-z][a-z-]*|h)' | tr -d '`' | sort -u)"
same options --help "$help_options" "the man page" "$man_options"
same options --help "$help_options" "the README" "$readme_options"

# Environment settings: the names --help's paragraph gives; the man page's ENVIRONMENT
# section; in the README, each in backticks.
help_environment="$(sed -n '/^Environment:/,/^$/p' <<<"$help" | grep -oE '\b([A-Z][0-9A-Z_]+|87)\b' | sort -u)"
man_environment="$(man_section ENVIRONMENT | grep -oE '\\fB([A-Z][0-9A-Z_]+|87)\b' | sed 's/\\fB//' | sort -u)"
same "environment settings" --help "$help_environment" "the man page" "$man_environment"
for name in $help_environment; do
  grep -qE "\`$name(=[^\`]*)?\`" "$readme" || { echo "environment setting $name not in the README" >&2; failed=1; }
done

# Key names of keystroke scripts: the man page's and the README's, each as {Name}; every
# one of them in --help.
man_keys="$(man_section 'KEYSTROKE SCRIPTS' | grep -oE '\\fB\{[^{}]+\}\\fR' | sed 's/\\f[BR]//g' | sort -u)"
# shellcheck disable=SC2016 # the backticks are the README's
readme_keys="$(sed -n '/^### Keystroke scripts/,/^### /p' "$readme" | grep -oE '`\{[^{}`]+\}`' | tr -d '`' | sort -u)"
same "key names" "the man page" "$man_keys" "the README" "$readme_keys"
for key in $man_keys; do
  name="${key#\{}"
  name="${name%\}}"
  grep -qF -- "$name" <<<"$help" || { echo "key name $key not in --help" >&2; failed=1; }
done

[[ "$failed" -eq 0 ]] || exit 1
echo "$(wc -l <<<"$help_options") options, $(wc -l <<<"$help_environment") environment settings and $(wc -l <<<"$man_keys") key names, in all three"
