#!/usr/bin/env bash
# The man page made again by the build's own command, twice: each time the same bytes as
# the build's page, plain and compressed, and the date in its title line the one of
# SOURCE_DATE_EPOCH as the build had it (the changelog's date), not the day of the build.
# Usage: man_page_reproducible_test.sh BUILT_PAGE EPOCH COMMAND...; the command makes the
# page into the file named after it, then compresses it with the gzip named after that.
set -euo pipefail
built="$1"
epoch="$2"
shift 2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
gzip="$(command -v gzip)"

for build in 1 2; do
  # Whatever the environment says of dates and zones, the command sets its own.
  env TZ=Pacific/Kiritimati SOURCE_DATE_EPOCH=0 "$@" "$work/$build.1" "$gzip"
  cmp "$built" "$work/$build.1" || { echo "FAIL: build $build of the man page differs"; exit 1; }
  cmp "$built.gz" "$work/$build.1.gz" || { echo "FAIL: build $build of zerlo.1.gz differs"; exit 1; }
done

date="$(date -u -d "@$epoch" +%Y-%m-%d)"
title="$(grep -m 1 '^\.TH ' "$built")"
[[ "$title" == *"\"$date\""* ]] || { echo "FAIL: the title line $title is not dated $date"; exit 1; }
echo "ok: the man page is the same in three builds, dated $date"
