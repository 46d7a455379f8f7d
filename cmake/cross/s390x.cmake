# 64-bit IBM Z (big-endian) with Debian's cross compiler. Its libraries do not install
# by multiarch here, so scripts/cross.sh unpacks them into a root of the build's own,
# ZERLO_CROSS_ROOT, beside the cross compiler's C library; qemu runs with that root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)
set(ZERLO_CROSS_ROOT "${CMAKE_CURRENT_LIST_DIR}/../../build/cross-s390x/root"
    CACHE PATH "The unpacked s390x libraries")
set(CMAKE_FIND_ROOT_PATH "${ZERLO_CROSS_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# libpng's own dependency (zlib) is found by the linker through these.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT
       " -Wl,-rpath-link,${ZERLO_CROSS_ROOT}/lib/s390x-linux-gnu"
       " -Wl,-rpath-link,${ZERLO_CROSS_ROOT}/usr/lib/s390x-linux-gnu")
