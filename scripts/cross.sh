#!/usr/bin/env bash
# Builds Zerlo and its test suite for another processor and runs the suite there: under
# qemu for aarch64 and s390x (big-endian), directly for i386 (the x87 unit in 32-bit
# mode). The build is build/cross-ARCH (preset cross-ARCH of CMakePresets.json), the
# program build/cross-ARCH/zerlo.
#
# Usage: scripts/cross.sh ARCH              install what is missing, build, run the suite
#        scripts/cross.sh ARCH build        install what is missing and build only
#        scripts/cross.sh ARCH install      install what is missing only
#        scripts/cross.sh ARCH run ARGS...  run the cross-built program (under qemu)
# ARCH is i386, aarch64 or s390x, or windows-x86_64 or windows-i686 (scripts/windows.sh:
# Windows programs, the suite under wine). As root the Debian packages are installed with apt-get
# (adding the architecture where needed); as another user the missing ones are named.
# The suite compares the program with the native one, build/dev/zerlo (built when
# missing). ZERLO_JOBS sets the parallel jobs.
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
arch="${1:-}"
action="${2:-test}"

[[ "$arch" == windows-* ]] && exec "$root/scripts/windows.sh" "${arch#windows-}" "${@:2}"
case "$arch" in
  i386) debian_arch=i386 compiler=g++-i686-linux-gnu ;;
  aarch64) debian_arch=arm64 compiler=g++-aarch64-linux-gnu ;;
  s390x) debian_arch=s390x compiler=g++-s390x-linux-gnu ;;
  *)
    echo "usage: scripts/cross.sh i386|aarch64|s390x|windows-x86_64|windows-i686 [build|install|run ARGS...]" >&2
    exit 2
    ;;
esac
build="$root/build/cross-$arch"
# s390x libraries are unpacked here, beside the cross compiler's C library.
cross_root="$build/root"

# The emulator that runs this build's programs is the preset's (none for i386). The
# aarch64 programs run on the multiarch C library: with the cross compiler's own
# (2.36-8cross1, qemu -L) a child of fork() spins for ever under qemu 7.2 before it can
# exec.
if [[ "$action" == run ]]; then
  shift 2
  emulator="$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$build/CMakeCache.txt")"
  IFS=';' read -r -a prefix <<<"$emulator"
  exec "${prefix[@]}" "$build/zerlo" "$@"
fi

install_packages() {
  local wanted=("$compiler")
  [[ "$arch" != i386 ]] && wanted+=(qemu-user-static)
  [[ "$arch" != s390x ]] &&
    wanted+=("libpng-dev:$debian_arch" "libgif-dev:$debian_arch" "libgtest-dev:$debian_arch"
             "libstdc++6:$debian_arch")
  "$root/scripts/setup.sh" packages --arch "$debian_arch" "${wanted[@]}"
}

# Multiarch cannot install s390x libraries next to the host's when the archive lacks the
# s390x build of the host's C library version, so they are unpacked into a root of the
# build's own, with the cross compiler's C library and C++ run-time beside them.
unpack_s390x_root() {
  local packages=(libpng16-16 libpng-dev zlib1g zlib1g-dev libgif7 libgif-dev libgtest-dev)
  local debs="$build/debs"
  [[ "$(cat "$cross_root/.complete" 2>/dev/null)" == "${packages[*]}" ]] && return 0
  rm -rf "$cross_root" "$debs"
  mkdir -p "$cross_root" "$debs"
  (cd "$debs" && apt-get download -qq "${packages[@]/%/:s390x}")
  for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$cross_root"; done
  cp -a /usr/s390x-linux-gnu/lib "$cross_root/"
  echo "${packages[*]}" >"$cross_root/.complete"
}

"$root/scripts/setup.sh" test
install_packages
[[ "$arch" == s390x ]] && unpack_s390x_root
[[ "$action" == install ]] && exit 0

# The native program, for the test that the cross-built one writes the same files.
ensure_dev_program
if [[ "$action" == build ]]; then
  build_preset "cross-$arch" >/dev/null
else
  workflow "cross-$arch"
fi
