#!/usr/bin/env bash
# Makes the files of a release of the commit checked out, in build/dist/, each dated by the
# commit (SOURCE_DATE_EPOCH), so that two runs of one commit make the same bytes. Installs
# what each part needs first, as the scripts it runs do. `scripts/release.sh --help` lists
# the parts.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"
version="$(project_version)"
dist="$root/build/dist"
SOURCE_DATE_EPOCH="$(source_date_epoch)"
export SOURCE_DATE_EPOCH

usage() {
  cat <<TEXT
Usage: scripts/release.sh [PART [ARG]]...   (no part: all of them)
Writes into build/dist/, for version $version:
  source            zerlo-$version.tar.gz: the commit's files (git archive)
  deb [ARCH]        zerlo_${version}_ARCH.deb for amd64, i386 and arm64 (the one named, or all):
                    scripts/package.sh ARCH; i386 and arm64 with Debian's cross compilers and
                    multiarch libraries (apt-get, as root), the arm64 icons drawn under qemu
  windows [ARCH]    zerlo-$version-windows-ARCH.zip and zerlo-$version-windows-ARCH-setup.exe
                    for x86_64 and i686 (the one named, or both): scripts/windows.sh ARCH
                    package (mingw-w64, nsis and Debian's sources of libpng, giflib, SDL2)
  web               zerlo-$version-web.zip, the page's folder for a static web host (with its
                    .gz and .br copies and a README.txt on the headers the host must send),
                    and zerlo-$version.html, the page in one file: scripts/web.sh (emscripten)
Every run ends with RELEASE-NOTES.md (the changelog's newest entry and the files) and
SHA256SUMS over the files of this version in build/dist. The parts run side by side,
each with its share of ZERLO_JOBS (default: nproc); build/release-PART.log has each one's
output. The files are dated by the commit; a work tree with changes not committed makes
files that are not the commit's, and the script says so.
TEXT
}

debian_arches=(amd64 i386 arm64)
windows_arches=(x86_64 i686)

# The release's file names, in the order the notes list them.
release_files() {
  local arch
  echo "zerlo-$version.tar.gz"
  for arch in "${debian_arches[@]}"; do echo "zerlo_${version}_$arch.deb"; done
  for arch in "${windows_arches[@]}"; do
    echo "zerlo-$version-windows-$arch.zip"
    echo "zerlo-$version-windows-$arch-setup.exe"
  done
  echo "zerlo-$version-web.zip"
  echo "zerlo-$version.html"
}

# The source: the commit's files under zerlo-VERSION/, as git archive writes them (each
# entry dated by the commit, owned by root, in the tree's order; modes from a fixed umask).
make_source() {
  git -C "$root" -c tar.umask=0022 archive --format=tar --prefix="zerlo-$version/" HEAD |
    gzip -9 -n >"$dist/zerlo-$version.tar.gz.part"
  mv "$dist/zerlo-$version.tar.gz.part" "$dist/zerlo-$version.tar.gz"
}

make_deb() {
  local deb
  deb="$("$root/scripts/package.sh" "$1")"
  cp "$deb" "$dist/"
}

# windows.sh writes its zip and installer into build/dist itself.
make_windows() { "$root/scripts/windows.sh" "$1" package; }

make_web() {
  "$root/scripts/web.sh" single
  local staging
  staging="$(mktemp -d)"
  cp -r "$root/build/web" "$staging/zerlo-$version-web"
  # The page in one file is a release file of its own.
  mv "$staging/zerlo-$version-web/zerlo.html" "$dist/zerlo-$version.html"
  touch -d "@$SOURCE_DATE_EPOCH" "$dist/zerlo-$version.html"
  sed "s/@VERSION@/$version/g" "$root/packaging/web-README.txt" >"$staging/zerlo-$version-web/README.txt"
  reproducible_zip "$dist/zerlo-$version-web.zip" "$staging"
  rm -rf "$staging"
}

# RELEASE-NOTES.md: the changelog's newest entry, and the files with their sizes.
make_notes() {
  local file
  {
    echo "# Zerlo $version"
    echo
    sed -n '2,/^ -- /{/^ -- /d;p}' "$root/packaging/changelog" | sed -e 's/^  //' -e '/./,$!d'
    echo "## The files"
    echo
    echo "| File | Bytes | For |"
    echo "|---|---|---|"
    while read -r file; do
      [[ -f "$dist/$file" ]] || continue
      echo "| \`$file\` | $(stat -c %s "$dist/$file") | $(what_for "$file") |"
    done < <(release_files)
    echo
    echo "\`SHA256SUMS\` holds their SHA-256 checksums (\`sha256sum -c SHA256SUMS\`)."
  } >"$dist/RELEASE-NOTES.md"
}

what_for() {
  case "$1" in
    *.tar.gz) echo "the source, to build on any system (\`scripts/run.sh\`)" ;;
    *_amd64.deb) echo "Debian 12 or Ubuntu on a 64-bit PC (\`sudo apt install ./$1\`)" ;;
    *_i386.deb) echo "Debian 12 on a 32-bit PC" ;;
    *_arm64.deb) echo "Debian 12 on 64-bit ARM, such as a Raspberry Pi with a 64-bit system" ;;
    *-x86_64.zip) echo "64-bit Windows, unpacked anywhere" ;;
    *-x86_64-setup.exe) echo "64-bit Windows, installed under Program Files" ;;
    *-i686.zip) echo "32-bit Windows, unpacked anywhere" ;;
    *-i686-setup.exe) echo "32-bit Windows, installed under Program Files" ;;
    *-web.zip) echo "any static web host: unpack it and publish the folder" ;;
    *.html) echo "any browser: open the file, no server needed" ;;
  esac
}

make_sums() {
  local files=()
  mapfile -t files < <(cd "$dist" && release_files | while read -r file; do
    [[ -f "$file" ]] && echo "$file"
  done)
  (cd "$dist" && sha256sum "${files[@]}" RELEASE-NOTES.md >SHA256SUMS)
}

# The parts as side_by_side runs them: release_run NAME, NAME being PART or PART-ARCH.
release_run() {
  local part="${1%%-*}" arch="${1#*-}"
  CMAKE_BUILD_PARALLEL_LEVEL="$share" CTEST_PARALLEL_LEVEL="$share" "make_$part" "$arch"
}
release_summary() { echo "made"; }

parts=()
add_part() {
  local part="$1" arch="${2:-}" arches
  case "$part" in
    source | web) parts+=("$part") ;;
    deb | windows)
      if [[ "$part" == deb ]]; then arches=("${debian_arches[@]}"); else arches=("${windows_arches[@]}"); fi
      if [[ -n "$arch" ]]; then
        [[ " ${arches[*]} " == *" $arch "* ]] || {
          echo "scripts/release.sh: $part is made for ${arches[*]}, not \"$arch\"" >&2
          exit 2
        }
        arches=("$arch")
      fi
      for arch in "${arches[@]}"; do parts+=("$part-$arch"); done
      ;;
    *)
      echo "scripts/release.sh: no part \"$part\" (scripts/release.sh --help lists them)" >&2
      exit 2
      ;;
  esac
}

case "${1:-}" in
  -h | --help)
    usage
    exit 0
    ;;
esac
if [[ $# -eq 0 ]]; then
  for part in source deb windows web; do add_part "$part"; done
fi
is_part() { [[ "$1" == source || "$1" == deb || "$1" == windows || "$1" == web ]]; }
while [[ $# -gt 0 ]]; do
  if [[ $# -ge 2 ]] && ! is_part "$2"; then
    add_part "$1" "$2"
    shift 2
  else
    add_part "$1"
    shift
  fi
done

if [[ -n "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null)" ]]; then
  echo "scripts/release.sh: the work tree has changes not committed; the files are made" \
    "from them, the source tarball from the commit" >&2
fi
mkdir -p "$dist"
# What the parts install, one at a time before they start (two apt-gets at once wait for
# each other's lock; two fetches of the Windows libraries' sources remove each other's
# files), and the native program that the page's icons and the Windows suite take.
for part in "${parts[@]}"; do
  case "$part" in
    deb-*) "$root/scripts/package.sh" "${part#deb-}" install ;;
    windows-*) "$root/scripts/windows.sh" "${part#windows-}" fetch >/dev/null ;;
    web) "$root/scripts/setup.sh" web ;;
  esac
done
[[ " ${parts[*]} " == *" web "* || " ${parts[*]} " == *" windows-"* ]] &&
  ensure_dev_program zerlo zerlo_scale_picture
share=$(((ZERLO_JOBS + ${#parts[@]} - 1) / ${#parts[@]}))
echo "Making ${parts[*]} (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH, $share jobs each)"
# side_by_side writes build/release-PART.log.
side_by_side release "${parts[@]}"
make_notes
make_sums
(cd "$dist" && while read -r file; do
  [[ -f "$file" ]] && printf '%10d  %s  %s\n' "$(stat -c %s "$file")" "$(sha256sum <"$file" | cut -c1-64)" "$file"
done < <(release_files; echo RELEASE-NOTES.md))
echo "in build/dist (SHA256SUMS)"
