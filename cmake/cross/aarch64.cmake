# 64-bit ARM with Debian's cross compiler; the libraries come from multiarch
# (libpng-dev:arm64, libgtest-dev:arm64). scripts/cross.sh sets the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
