# 32-bit x86 with Debian's cross compiler; the libraries come from multiarch
# (libpng-dev:i386, libgtest-dev:i386). The programs run directly on an x86-64 kernel.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
