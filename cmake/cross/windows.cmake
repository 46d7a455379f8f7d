# Windows with Debian's mingw-w64 cross compilers (the posix thread model), for the
# processor named by the including file's ZERLO_MINGW_TRIPLE. The libraries that Debian
# has no mingw build of are cross-built by scripts/windows.sh into ZERLO_WINDOWS_DEPS;
# zlib is Debian's own (libz-mingw-w64-dev). Everything links statically, so the program
# imports only the system's DLLs (SDL2, loaded at run time, is the one DLL beside it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${ZERLO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZERLO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZERLO_MINGW_TRIPLE}-windres)
set(ZERLO_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../../build/windows-deps/${CMAKE_SYSTEM_PROCESSOR}"
    CACHE PATH "The cross-built libraries for this processor")
set(CMAKE_FIND_ROOT_PATH "${ZERLO_WINDOWS_DEPS}" /usr/${ZERLO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only: the .exe must need no DLL that Windows does not have. -static
# takes the mingw run-time's static libraries; zlib, of which Debian has both, is asked for
# as the static one (CMake's Windows platform prefers an import library, libz.dll.a, which
# would make the program import zlib1.dll). The Windows suite's package test checks the
# imports of everything the zip holds.
set(ZLIB_USE_STATIC_LIBS ON)
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -static")
# The same bytes from every build: no link time in the programs' and DLLs' headers, and
# the source folder (the libraries' sources are under it) named "." in what the compiler
# writes down.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--no-insert-timestamp")
string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -Wl,--no-insert-timestamp")
get_filename_component(zerlo_source "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
string(APPEND CMAKE_C_FLAGS_INIT " -ffile-prefix-map=${zerlo_source}=.")
string(APPEND CMAKE_CXX_FLAGS_INIT " -ffile-prefix-map=${zerlo_source}=.")
