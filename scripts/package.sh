#!/usr/bin/env bash
# Builds the Debian package of Zerlo, build/package/zerlo_VERSION_ARCH.deb, with Debian's
# build flags for that architecture (hardening included), installed under /usr. ARCH is
# this machine's (the default, preset deb) or i386 or arm64, built with Debian's cross
# compiler and multiarch libraries (presets deb-i386 and deb-arm64, on the cross
# presets' toolchains). Installs what the build needs first.
# Usage: scripts/package.sh [ARCH [install]]   (install: install what the build needs only)
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
native="$(dpkg --print-architecture)"
arch="${1:-$native}"
case "$arch" in
  "$native") preset=deb ;;
  i386) preset=deb-i386 cross=i386 ;;
  arm64) preset=deb-arm64 cross=aarch64 ;;
  *)
    echo "usage: scripts/package.sh [$native|i386|arm64] [install]" >&2
    exit 2
    ;;
esac
"$root/scripts/setup.sh" package
if [[ -n "${cross:-}" ]]; then
  # The cross compiler, qemu and the libraries, as the cross suite has them; SDL2's headers
  # for the window (the program loads SDL2 when a window opens).
  "$root/scripts/cross.sh" "$cross" install >/dev/null
  "$root/scripts/setup.sh" packages --arch "$arch" "libsdl2-dev:$arch" >/dev/null
fi
[[ "${2:-}" == install ]] && exit 0
out="$root/build/package"
tree="$root/build/$preset"
# The package's folders and its archive's members take their modes from the umask, as
# dpkg-buildpackage has it, whatever the caller's.
umask 0022
mkdir -p "$out"

# dpkg-buildflags maps the source folder to "." in the debugging information, so the
# package does not record where it was built; all the hardening, with immediate binding.
cd "$root"
eval "$(DEB_HOST_ARCH="$arch" DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake --preset "$preset" -S "$root" --no-warn-unused-cli \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build --preset "$preset" >/dev/null
rm -f "$out"/zerlo_*_"$arch".deb
# CPack stages the files in a folder of each architecture's own, so that packages for
# several can be made at once; dpkg-shlibdeps finds the libraries of the package's
# architecture by DEB_HOST_ARCH.
staging="$out/cpack-$arch"
rm -rf "$staging"
DEB_HOST_ARCH="$arch" cpack --config "$tree/CPackConfig.cmake" -B "$staging" >"$staging.log" 2>&1 || {
  cat "$staging.log" >&2
  exit 1
}
mv "$staging"/zerlo_*_"$arch".deb "$out/"
# The screenshot, for whoever publishes the package (it is also in the package's documents).
[[ -n "${cross:-}" ]] || cp "$tree/packaging/screenshot.png" "$out/screenshot.png"
ls "$out"/zerlo_*_"$arch".deb
