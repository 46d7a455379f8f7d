#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR, finds each file in its place (and nothing
# else), and runs the installed program headless on the ellipse example: its picture must
# be the build tree's, byte for byte.
# Usage: install_tree_test.sh BUILD_DIR PREFIX APP_ID "ICON_SIZES" [EMULATOR...] BUILD_TREE_ZERLO
# (the emulator's words run a program built for another processor)
set -euo pipefail
build="$1" prefix="$2" app_id="$3" sizes="$4"
shift 4
launcher=("${@:1:$#-1}") built_zerlo="${!#}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
DESTDIR="$scratch/root" cmake --install "$build" >"$scratch/install.log"
root="$scratch/root$prefix"
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

expected=(
  bin/zerlo
  share/man/man1/zerlo.1.gz
  "share/applications/$app_id.desktop"
  "share/applications/$app_id.Terminal.desktop"
  "share/metainfo/$app_id.metainfo.xml"
  share/doc/zerlo/README.md
  share/doc/zerlo/copyright
  share/doc/zerlo/changelog.gz
  share/doc/zerlo/screenshot.png
)
for size in $sizes; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for file in "${expected[@]}"; do
  [[ -f "$root/$file" ]] || fail "not installed: $file"
done
found="$(cd "$root" && find . -type f | sed 's|^\./||' | sort)"
unexpected="$(comm -13 <(printf '%s\n' "${expected[@]}" | sort) <(echo "$found"))"
[[ -z "$unexpected" ]] || fail "installed but not expected: $unexpected"

[[ -x "$root/bin/zerlo" ]] || fail "bin/zerlo is not executable"
gzip -t "$root/share/man/man1/zerlo.1.gz" || fail "the man page is not gzip"
gzip -t "$root/share/doc/zerlo/changelog.gz" || fail "the changelog is not gzip"
zcat "$root/share/man/man1/zerlo.1.gz" | grep -q '^\.TH "zerlo" "1"' || fail "the man page has no .TH zerlo 1"

# A PNG's width and height: big-endian words at bytes 16 and 20.
png_size() {
  local bytes
  read -r -a bytes < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}
for size in $sizes; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [[ -f "$icon" && "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" == 89504e470d0a1a0a ]] || { fail "$icon is not a PNG"; continue; }
  [[ "$(png_size "$icon")" == "${size}x${size}" ]] || fail "$icon is $(png_size "$icon"), not ${size}x${size}"
done
[[ "$(png_size "$root/share/doc/zerlo/screenshot.png")" == 1280x960 ]] || fail "the screenshot is not 1280x960"
grep -qx "Exec=zerlo --window" "$root/share/applications/$app_id.desktop" || fail "the desktop entry does not open the window"
grep -qx "Icon=$app_id" "$root/share/applications/$app_id.desktop" || fail "the desktop entry names another icon"
grep -q "<id>$app_id</id>" "$root/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo has another id"

ellipse=$' 0.2,0,4,0,0,-1\n'
(cd "$scratch" && "${launcher[@]}" "$root/bin/zerlo" --headless --type "$ellipse" --screenshot installed.png) ||
  fail "the installed program failed"
"${launcher[@]}" "$built_zerlo" --headless --type "$ellipse" --screenshot "$scratch/built.png"
cmp -s "$scratch/installed.png" "$scratch/built.png" ||
  fail "the installed program draws the ellipse differently from the build tree's"

[[ $failed -eq 0 ]] || exit 1
echo "${#expected[@]} files in place; the installed program draws the ellipse as the build tree's"
