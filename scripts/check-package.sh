#!/usr/bin/env bash
# Builds the Debian package and checks it as Debian would: lintian, desktop-file-validate
# on the menu entries and appstreamcli on the AppStream metadata. Any error or warning
# fails. Usage: scripts/check-package.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" test
deb="$("$root/scripts/package.sh")"
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB, $(dpkg-deb -f "$deb" Depends)"
failed=0

# lintian prints its tags and exits 1 for an error or a warning.
lintian --fail-on error,warning --display-info "$deb" || failed=1

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for entry in "$unpacked"/usr/share/applications/*.desktop; do
  # desktop-file-validate prints its warnings and errors; it exits 1 only for errors.
  report="$(desktop-file-validate "$entry" 2>&1)" || failed=1
  [[ -z "$report" ]] || { echo "$report"; failed=1; }
done
for metainfo in "$unpacked"/usr/share/metainfo/*.xml; do
  # --strict fails on any issue but the pedantic hints.
  appstreamcli validate --no-net --strict "$metainfo" || failed=1
done

if [[ $failed -ne 0 ]]; then
  echo "the package check failed" >&2
  exit 1
fi
echo "package checks passed: lintian, desktop-file-validate, appstreamcli"
