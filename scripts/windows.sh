#!/usr/bin/env bash
# Builds Zerlo and its test suite as Windows programs with Debian's mingw-w64 cross
# compilers and runs the suite under wine. The build is build/windows-ARCH, the program
# build/windows-ARCH/zerlo.exe; wine runs with a prefix of the build's own,
# build/windows-ARCH/wine. libpng, giflib and SDL2, which Debian has no mingw build of,
# are cross-built from Debian's own source packages into build/windows-deps/ARCH, once.
#
# Usage: scripts/windows.sh ARCH              install what is missing, build, run the suite
#        scripts/windows.sh ARCH build        install what is missing and build only
#        scripts/windows.sh ARCH install      install what is missing only
#        scripts/windows.sh ARCH fetch        install, and fetch the libraries' sources only
#        scripts/windows.sh ARCH run ARGS...  run the built program under wine
#        scripts/windows.sh ARCH package      install what packaging needs, build the
#                                             programs alone, make the zip and the installer
#        scripts/windows.sh ARCH try          try the zip and the installer in build/dist
# `package` installs only the cross compiler, NSIS and wine (which draws the icon; with
# its 32-bit part, which runs the installer, a 32-bit program) and builds no test program.
# The suite's run installs the test tools too, makes the zip and the installer as well
# (build/dist/zerlo-VERSION-windows-ARCH.zip and …-setup.exe) and tries them under wine
# (try_packages: tests/system/windows_package_test.sh, tests/system/windows_installer_test.sh). The
# uninstall entry names ZERLO_PUBLISHER as its publisher and ZERLO_HELP_LINK as its help
# link, when set.
# ARCH is x86_64 or i686 (scripts/cross.sh windows-ARCH runs the same). As root the
# Debian packages are installed with apt-get; as another user the missing ones are named.
# The build is preset windows-ARCH of CMakePresets.json. The suite compares the program
# with the native one, build/dev/zerlo (built when missing), or the one named by
# ZERLO_NATIVE_PROGRAM (then taken as it is). ZERLO_JOBS sets the parallel jobs.
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
arch="${1:-}"
action="${2:-test}"

case "$arch" in
  x86_64) triple=x86_64-w64-mingw32 compiler=g++-mingw-w64-x86-64-posix wine_packages=(wine64 wine32:i386)
          wine_arch=win64 loader=/usr/lib/wine/wine64 ;;
  i686) triple=i686-w64-mingw32 compiler=g++-mingw-w64-i686-posix wine_packages=(wine32:i386)
        wine_arch=win32 loader=/usr/lib/wine/wine ;;
  *)
    echo "usage: scripts/windows.sh x86_64|i686 [build|install|fetch|run ARGS...|package|try]" >&2
    exit 2
    ;;
esac
build="$root/build/windows-$arch"
deps="$root/build/windows-deps/$arch"
sources="$root/build/windows-deps/sources"
version="$(project_version)"
package_name="zerlo-$version-windows-$arch"

# wine with the build's own prefix, quiet, and without the offers to install Mono and
# Gecko, which nothing here needs. The loader is run itself: Debian's `wine` command is a
# shell script, and the shell drops environment entries whose names are no shell names,
# such as the program's "87".
export WINEPREFIX="$build/wine" WINEARCH="$wine_arch" WINEDEBUG=-all WINELOADER="$loader"
export WINEDLLOVERRIDES="mscoree,mshtml="
# The tests run through cmake/cross/wine_emulator.sh, which starts a program again when wine's
# loader ended without starting it (it says how it knows); the retries are noted in
# build/windows-ARCH/wine-retries.log. The build is given the emulator on its command line,
# not by its preset: it is the wine set-up above, which this script runs wine with itself.
retry_log="$build/wine-retries.log"
emulator="/usr/bin/env;WINEPREFIX=$WINEPREFIX;WINEARCH=$WINEARCH;WINEDEBUG=-all;WINELOADER=$loader"
emulator+=";WINEDLLOVERRIDES=$WINEDLLOVERRIDES;ZERLO_WINE_RETRY_LOG=$retry_log"
emulator+=";$root/cmake/cross/wine_emulator.sh;$loader"

start_wine() {
  mkdir -p "$WINEPREFIX"
  [[ -f "$WINEPREFIX/system.reg" ]] || "$loader" wineboot --init >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
}

if [[ "$action" == run ]]; then
  shift 2
  start_wine
  exec "$loader" "$build/zerlo.exe" "$@"
fi

# install_packages [PACKAGE...]: what building and packaging need, and the packages named;
# 32-bit wine is i386's, which setup.sh adds as an architecture.
install_packages() {
  local wanted=("$compiler" libz-mingw-w64-dev libboost-dev wine "${wine_packages[@]}" nsis zip dpkg-dev cmake make "$@")
  "$root/scripts/setup.sh" packages --arch i386 "${wanted[@]}"
}

# Debian's own source packages of the libraries, fetched with an apt set-up of this
# folder's own: the system's archives as deb-src lines, lists and cache kept here. The
# security archive may lack the sources of its newest builds (apt's 404 is not shown);
# then the release's are taken.
fetch_sources() {
  local apt="$sources/apt" list package
  [[ -f "$sources/.complete" ]] && return 0
  rm -rf "$sources"
  mkdir -p "$apt/all" "$apt/release"
  for list in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$list" ]] && sed 's/^Types:.*/Types: deb-src/' "$list" >"$apt/all/$(basename "$list")"
  done
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$list" ]] && sed -n 's/^deb /deb-src /p' "$list" >>"$apt/all/system.list"
  done
  for list in "$apt/all"/*; do
    awk -v RS= -v ORS='\n\n' '!/security/' "$list" >"$apt/release/$(basename "$list")"
  done
  apt_sources() {
    local parts="$1"
    shift
    mkdir -p "$apt/$parts-lists/partial" "$apt/cache/archives/partial"
    apt-get -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/$parts" \
      -o "Dir::State::Lists=$apt/$parts-lists" -o "Dir::Cache=$apt/cache" \
      -o "APT::Sandbox::User=root" "$@"
  }
  apt_sources all update -qq
  apt_sources release update -qq
  for package in libpng1.6 giflib libsdl2; do
    (cd "$sources" && { apt_sources all source -qq "$package" 2>/dev/null ||
                       apt_sources release source -qq "$package"; } >/dev/null)
  done
  touch "$sources/.complete"
}

# The source tree apt-get unpacked for PACKAGE (the folder PACKAGE-VERSION).
source_tree() { find "$sources" -maxdepth 1 -type d -name "$1-*" | head -n 1; }

# libpng and giflib as static libraries, SDL2 as a DLL, into build/windows-deps/ARCH; built
# again when the marker names another recipe (2: no build path or time stamp in them).
build_libraries() {
  local marker="$deps/.complete" toolchain="$root/cmake/cross/windows-$arch.cmake" work="$deps/work"
  local recipe="recipe 2"
  [[ "$(head -n 1 "$marker" 2>/dev/null)" == "$recipe" ]] && return 0
  fetch_sources
  rm -rf "$deps"
  mkdir -p "$deps/include" "$deps/lib" "$work"

  cmake -S "$(source_tree libpng1.6)" -B "$work/libpng" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON >/dev/null
  cmake --build "$work/libpng" --target install >/dev/null

  # giflib's library is its handful of C files, and its Makefile is for the host.
  local gif
  gif="$(source_tree giflib)"
  mkdir -p "$work/giflib"
  (cd "$work/giflib" &&
    "$triple-gcc-posix" -O2 -ffile-prefix-map="$root"=. -c "$gif"/{dgif_lib,egif_lib,gifalloc,gif_err,gif_font,gif_hash,openbsd-reallocarray,quantize}.c &&
    "$triple-ar" rcs "$deps/lib/libgif.a" ./*.o)
  cp "$gif/gif_lib.h" "$deps/include/"

  cmake -S "$(source_tree libsdl2)" -B "$work/sdl2" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DSDL_SHARED=ON -DSDL_STATIC=OFF \
    -DSDL_TEST=OFF >/dev/null
  cmake --build "$work/sdl2" --target install >/dev/null

  # The licences that go into the packages beside the program.
  mkdir -p "$deps/licences"
  cp "$(source_tree libpng1.6)/LICENSE" "$deps/licences/libpng.txt"
  cp "$gif/COPYING" "$deps/licences/giflib.txt"
  cp "$(source_tree libsdl2)/LICENSE.txt" "$deps/licences/SDL2.txt"
  printf '%s\n%s\n' "$recipe" "$(date -u +%F) from Debian's source packages" >"$marker"
}

# Other builds may be installing at the same time: every apt-get here, the set-up's too,
# waits for the package system's lock.
mkdir -p "$root/build"
echo 'DPkg::Lock::Timeout "900";' >"$root/build/apt-wait.conf"
export APT_CONFIG="$root/build/apt-wait.conf"
# The zip and the installer of the built programs, in build/dist: the zip holds the folder
# zerlo-VERSION-windows-ARCH, which the installer installs.
package() {
  local files="$build/package/$package_name" dist="$root/build/dist" nsis_settings=()
  rm -rf "$build/package"
  mkdir -p "$files/licences" "$dist"
  # strip writes a time into the program's header: the commit's, by SOURCE_DATE_EPOCH.
  local epoch
  epoch="$(source_date_epoch)"
  SOURCE_DATE_EPOCH="$epoch" "$triple-strip" -o "$files/zerlo.exe" "$build/zerlo.exe"
  SOURCE_DATE_EPOCH="$epoch" "$triple-strip" -o "$files/zerlow.exe" "$build/zerlow.exe"
  "$root/packaging/windows/readme.sh" "$root/README.md" "$version" "$arch" >"$files/README.txt"
  sed 's/$/\r/' "$root/LICENSE" >"$files/LICENSE.txt"
  cp "$deps/bin/SDL2.dll" "$files/"
  # The libraries in the programs and beside them: libpng, giflib, zlib, SDL2, and the
  # mingw-w64 run-time (its C library start-up and threads; GCC's libstdc++ and libgcc).
  cp "$deps/licences/libpng.txt" "$deps/licences/giflib.txt" "$deps/licences/SDL2.txt" \
    "$files/licences/"
  cp /usr/share/doc/libz-mingw-w64/copyright "$files/licences/zlib.txt"
  cp /usr/share/doc/mingw-w64-common/copyright "$files/licences/mingw-w64.txt"
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$files/licences/gcc-runtime.txt"
  # The files dated by the commit, for the zip and for the installer, which keeps their
  # dates (and sets them on the files it installs).
  reproducible_zip "$dist/$package_name.zip" "$build/package"
  [[ -n "${ZERLO_PUBLISHER:-}" ]] && nsis_settings+=("-DPUBLISHER=$ZERLO_PUBLISHER")
  [[ -n "${ZERLO_HELP_LINK:-}" ]] && nsis_settings+=("-DHELP_LINK=$ZERLO_HELP_LINK")
  SOURCE_DATE_EPOCH="$epoch" makensis -V2 -DVERSION="$version" -DARCH="$arch" -DFILES="$files" \
    -DICON="$build/cli/icon/zerlo.ico" "${nsis_settings[@]}" \
    -DOUTFILE="$dist/$package_name-setup.exe" "$root/packaging/windows/zerlo.nsi"
  echo "made build/dist/$package_name.zip and build/dist/$package_name-setup.exe"
}

# The zip and the installer in build/dist as a user takes them, as a clean Windows would
# have them: the zip's programs (tests/system/windows_package_test.sh), then the installer in a
# wine prefix of its own (tests/system/windows_installer_test.sh; the suite's prefix stays as it
# was).
try_packages() {
  local tried="$build/wine-packages"
  rm -rf "$tried"
  echo "--- the zip under wine"
  WINEPREFIX="$tried/wine-zip" start_wine
  WINEPREFIX="$tried/wine-zip" "$root/tests/system/windows_package_test.sh" \
    "$root/build/dist/$package_name.zip" "$native" "$loader" "$triple-objdump"
  echo "--- the installer under wine"
  WINEPREFIX="$tried/wine-installer" "$root/tests/system/windows_installer_test.sh" \
    "$root/build/dist/$package_name-setup.exe" "$native" "$loader"
}

# Packaging alone: the programs, built with the emulator that draws their icon.
if [[ "$action" == package ]]; then
  install_packages
  build_libraries
  start_wine
  cmake --preset "windows-$arch" -S "$root" -DZERLO_TESTS=OFF -DZERLO_BENCH=OFF -DZERLO_TERMINAL=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" >/dev/null
  cmake --build --preset "windows-$arch" --target zerlo zerlow >/dev/null
  package
  exit 0
fi

"$root/scripts/setup.sh" test
# The package tests' tools: unzip, and icoutils's wrestool, which lists a program's
# resources (its icon).
install_packages icoutils unzip
[[ "$action" == install ]] && exit 0
if [[ "$action" == fetch ]]; then
  fetch_sources
  exit 0
fi

# The native program, for the test that the Windows one writes the same files: the
# preset's, build/dev/zerlo, unless the caller names another, given on the command line.
native="${ZERLO_NATIVE_PROGRAM:-$dev_program}"
[[ -n "${ZERLO_NATIVE_PROGRAM:-}" ]] || ensure_dev_program
if [[ "$action" == try ]]; then
  try_packages
  exit
fi
build_libraries

# The terminal front-end writes the Windows console cell by cell and reads its key events
# (terminal_session_windows.cpp); tested under wine's console in tmux, not on Windows.
cmake --preset "windows-$arch" -S "$root" -DZERLO_TESTS=ON \
  -DZERLO_TERMINAL=ON \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" -DZERLO_NATIVE_PROGRAM="$native" >/dev/null
cmake --build --preset "windows-$arch" >/dev/null
# The window's SDL2 is a DLL beside the program (and the tests), as a user has it.
cp "$deps/bin/SDL2.dll" "$build/"
cp "$deps/bin/SDL2.dll" "$build/tests/"
[[ "$action" == build ]] && exit 0
package
start_wine
rm -f "$retry_log"
(cd "$root" && ctest --preset "windows-$arch")
if [[ -f "$retry_log" ]]; then
  echo "wine started $(wc -l <"$retry_log") test program(s) again after a start that failed:"
  cat "$retry_log"
fi
try_packages
