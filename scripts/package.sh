#!/usr/bin/env bash
# Builds the Debian package of Zerlo, build/package/zerlo_VERSION_ARCH.deb, with Debian's
# build flags (hardening included), installed under /usr. Installs what the build needs
# first. Usage: scripts/package.sh
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$root/scripts/setup.sh" package
out="$root/build/package"
tree="$out/tree"

# dpkg-buildflags maps the source folder to "." in the debugging information, so the
# package does not record where it was built; all the hardening, with immediate binding.
cd "$root"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DZERLO_TESTS=OFF -DZERLO_BENCH=OFF >/dev/null
cmake --build "$tree" >/dev/null
rm -f "$out"/zerlo_*.deb
cpack --config "$tree/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log" >&2
  exit 1
}
# The screenshot, for whoever publishes the package (it is also in the package's documents).
cp "$tree/packaging/screenshot.png" "$out/screenshot.png"
ls "$out"/zerlo_*.deb
