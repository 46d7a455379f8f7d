#!/usr/bin/env bash
# Checks the files of a release in build/dist (scripts/release.sh) as the people who take
# them use them: the Debian packages through lintian, desktop-file-validate and
# appstreamcli, the amd64 one installed with apt; the i386 and arm64 ones (under qemu) with
# the same files as the amd64 one and their programs writing the same outputs as its
# program; the Windows zip and installer under wine; the web zip unpacked and served, the
# page's tests on it, and the page in one file from a file:// address; the source tarball
# unpacked and built by scripts/run.sh; and SHA256SUMS. Any failure fails.
# Usage: scripts/check-release.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
version="$(project_version)"
dist="$root/build/dist"
"$root/scripts/setup.sh" test
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

echo "--- SHA256SUMS"
(cd "$dist" && sha256sum --strict -c SHA256SUMS) || fail "a file differs from SHA256SUMS"

echo "--- the Debian packages"
debs=()
for arch in amd64 i386 arm64; do debs+=("$dist/zerlo_${version}_$arch.deb"); done
"$root/scripts/check-package.sh" "${debs[@]}" || fail "the package checks"
# Each package's files where the amd64 one has them, and a program for its processor.
listing() { dpkg-deb -c "$1" | awk '{print $1, $6}'; }
declare -A machine=([amd64]=x86-64 [i386]="Intel 80386" [arm64]="ARM aarch64")
for arch in amd64 i386 arm64; do
  deb="$dist/zerlo_${version}_$arch.deb"
  [[ "$(dpkg-deb -f "$deb" Architecture)" == "$arch" ]] || fail "$arch: Architecture $(dpkg-deb -f "$deb" Architecture)"
  cmp -s <(listing "${debs[0]}") <(listing "$deb") ||
    fail "$arch: files other than amd64's: $(diff <(listing "${debs[0]}") <(listing "$deb") | tr '\n' ' ')"
  dpkg-deb -x "$deb" "$scratch/$arch"
  file -b "$scratch/$arch/usr/bin/zerlo" | grep -q "${machine[$arch]}" ||
    fail "$arch: the program is $(file -b "$scratch/$arch/usr/bin/zerlo")"
done
native="$scratch/amd64/usr/bin/zerlo"
echo "--- the i386 package's program against the amd64 one's"
"$root/tests/system/same_as_native_test.sh" "$native" "$scratch/i386/usr/bin/zerlo" || fail "i386 differs"
echo "--- the arm64 package's program (under qemu) against the amd64 one's"
"$root/tests/system/same_as_native_test.sh" "$native" /usr/bin/qemu-aarch64-static "$scratch/arm64/usr/bin/zerlo" ||
  fail "arm64 differs"

echo "--- the Windows zips and installers"
for arch in x86_64 i686; do
  ZERLO_NATIVE_PROGRAM="$native" "$root/scripts/windows.sh" "$arch" try || fail "Windows $arch"
done

echo "--- the web zip, unpacked and served"
unzip -q "$dist/zerlo-$version-web.zip" -d "$scratch/web"
site="$scratch/web/zerlo-$version-web"
mkdir -p "$scratch/single"
cp "$dist/zerlo-$version.html" "$scratch/single/zerlo.html"
(cd "$root/tests/browser" && npm ci --no-audit --no-fund --silent)
# page_tests FOLDER BUILD PATTERN: the page's tests whose names PATTERN's alternatives
# match, on the page in FOLDER with the program BUILD; each alternative must match a test
# that passes.
page_tests() {
  local folder="$1" build="$2" pattern="$3" log="$scratch/page-$2.log" wanted
  wanted=$(($(tr -cd '|' <<<"$pattern" | wc -c) + 1))
  echo "--- the page in ${folder#"$scratch/"} ($build)"
  (cd "$root/tests/browser" && ZERLO_WEB="$folder" ZERLO_PAGE_BUILD="$build" ZERLO_NATIVE="$native" \
    ZERLO_BROWSER_TEST_OUTPUT="$root/build/release-test" node --test --test-name-pattern="$pattern") >"$log" 2>&1 ||
    { cat "$log"; fail "the page's tests in ${folder#"$scratch/"} ($build)"; return; }
  grep -E '^(not )?ok [0-9]+ - [^#]*$' "$log"
  [[ "$(grep -c '^ok [0-9]* - [^#]*$' "$log")" -eq $wanted ]] ||
    fail "the page's tests: $wanted wanted, $(grep -c '^ok [0-9]* - [^#]*$' "$log") passed"
}
# The page's core: the help screen and a typed ellipse against the native picture, the
# address's keys, a reload served by the service worker with the server stopped, each
# file fetched once; on both builds that browsers of today run. The page in one file from
# disk, alone in its folder.
core="^typed keys with|^a keystroke script in the address|^after a first visit|^the program's script and WebAssembly are fetched once"
for build in zerlo-jspi zerlo; do page_tests "$site" "$build" "$core"; done
page_tests "$scratch/single" zerlo "^zerlo.html"

echo "--- the source tarball, unpacked and built by scripts/run.sh"
tar -xzf "$dist/zerlo-$version.tar.gz" -C "$scratch"
if printed="$("$scratch/zerlo-$version/scripts/run.sh" --version 2>"$scratch/run.log")"; then
  [[ "$printed" == "zerlo $version" ]] || fail "the tarball's program says \"$printed\""
  echo "$printed"
else
  tail -n 40 "$scratch/run.log"
  fail "the tarball does not build"
fi

[[ $failed -eq 0 ]] && echo "release checks passed: $(cd "$dist" && grep -c . SHA256SUMS) files"
exit $failed
