# 64-bit Windows (x86-64) with Debian's mingw-w64 cross compiler; see windows.cmake.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZERLO_MINGW_TRIPLE x86_64-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/windows.cmake")
