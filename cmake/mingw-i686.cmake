# Cross build of the three programs as 32-bit Windows programs with MinGW-w64
# (Debian package g++-mingw-w64-i686):
#
#   cmake -S . -B build-windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
#         -DKWT_PICTURES_DIR=<host build>/assets
#   cmake --build build-windows --target brambles oldharbor lantern
#
# The pictures are drawn by the host build (target kwt_pictures), so a host
# build comes first and KWT_PICTURES_DIR names its assets folder.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(kwt_mingw_prefix i686-w64-mingw32)
set(CMAKE_C_COMPILER ${kwt_mingw_prefix}-gcc)
set(CMAKE_CXX_COMPILER ${kwt_mingw_prefix}-g++)
set(CMAKE_RC_COMPILER ${kwt_mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${kwt_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A program is one file that runs on a plain Windows installation: the C++
# runtime and the compiler's support library are linked in, not taken from
# DLLs that only a MinGW installation has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
