# Cross-compiling the Windows programs (x86-64) with Debian's MinGW-w64, POSIX threads, against
# the Windows kit (Qt, SQLite, libxlsxwriter, GoogleTest and libpq built for MinGW-w64) that
# scripts/setup-windows unpacks into /opt/lp-kit-windows, or where LP_KIT_WINDOWS says:
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# Qt's code generators (moc, uic, rcc) are the Linux host's, of the same Qt version.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(DEFINED ENV{LP_KIT_WINDOWS})
    set(LP_KIT_WINDOWS "$ENV{LP_KIT_WINDOWS}" CACHE PATH "The unpacked Windows kit")
else()
    set(LP_KIT_WINDOWS /opt/lp-kit-windows CACHE PATH "The unpacked Windows kit")
endif()
if(NOT EXISTS "${LP_KIT_WINDOWS}/qt/lib/cmake/Qt6")
    message(FATAL_ERROR "No Windows kit in ${LP_KIT_WINDOWS}: run scripts/setup-windows first.")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${LP_KIT_WINDOWS}/qt" "${LP_KIT_WINDOWS}/deps")
set(CMAKE_PREFIX_PATH "${LP_KIT_WINDOWS}/qt" "${LP_KIT_WINDOWS}/deps")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(QT_HOST_PATH /usr CACHE PATH "Qt's host tools")
# The kit's pkg-config files name the folder it was built in; its headers and import
# libraries are found on the prefix paths instead.
set(CMAKE_DISABLE_FIND_PACKAGE_PkgConfig ON)

# Tests and other programs the build runs go through Wine, with the kit's DLLs on its path.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-executar")
