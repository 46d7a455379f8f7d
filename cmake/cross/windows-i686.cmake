# 32-bit Windows (x86) with Debian's mingw-w64 cross compiler; see windows.cmake.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZERLO_MINGW_TRIPLE i686-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/windows.cmake")
