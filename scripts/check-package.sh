#!/usr/bin/env bash
# Checks Debian packages as Debian would: lintian, desktop-file-validate on the menu
# entries and appstreamcli on the AppStream metadata; any error or warning fails. A package
# of this machine's architecture is also installed with apt-get (as root), its program
# run from /usr/bin, and removed again. With no package named, builds this machine's
# (scripts/package.sh) and checks it.
# Usage: scripts/check-package.sh [DEB...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$root/scripts/setup.sh" test
debs=("$@")
[[ ${#debs[@]} -gt 0 ]] || debs=("$("$root/scripts/package.sh")")
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
failed=0

# install_with_apt DEB: apt-get installs it with what it depends on; the program it put in
# /usr/bin draws the ellipse as the package's own file does; apt-get removes it and its
# files again. One such test at a time on the machine (the lock), as they share its
# packages.
install_with_apt() {
  local deb="$1" keys=$' 0.2,0,4,0,0,-1\nn\n' apt=(apt-get -o DPkg::Lock::Timeout=900 -y -qq)
  exec 9>/tmp/zerlo-package-install.lock
  flock 9
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install --no-install-recommends "$(realpath "$deb")" >"$unpacked/apt.log" 2>&1 ||
    { cat "$unpacked/apt.log"; echo "apt-get could not install $deb"; return 1; }
  local status=0
  /usr/bin/zerlo --headless --type "$keys" --screenshot "$unpacked/installed.png" &&
    "$unpacked/usr/bin/zerlo" --headless --type "$keys" --screenshot "$unpacked/packaged.png" &&
    cmp "$unpacked/installed.png" "$unpacked/packaged.png" || status=1
  [[ -f /usr/share/man/man1/zerlo.1.gz ]] || { echo "no man page installed"; status=1; }
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge zerlo >>"$unpacked/apt.log" 2>&1 || status=1
  [[ ! -e /usr/bin/zerlo ]] || { echo "apt-get left /usr/bin/zerlo"; status=1; }
  flock -u 9
  [[ $status -eq 0 ]] && echo "installed with apt-get, drew the ellipse from /usr/bin/zerlo, removed"
  return $status
}

for deb in "${debs[@]}"; do
  echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB, $(dpkg-deb -f "$deb" Depends)"
  # lintian prints its tags and exits 1 for an error or a warning.
  lintian --fail-on error,warning --display-info "$deb" || failed=1
  rm -rf "${unpacked:?}"/*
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
  if [[ "$(dpkg-deb -f "$deb" Architecture)" == "$(dpkg --print-architecture)" ]]; then
    if [[ $(id -u) -eq 0 ]]; then install_with_apt "$deb" || failed=1; else echo "(not root: not installed)"; fi
  fi
done

if [[ $failed -ne 0 ]]; then
  echo "the package check failed" >&2
  exit 1
fi
echo "package checks passed: lintian, desktop-file-validate, appstreamcli, apt-get for this machine's"
