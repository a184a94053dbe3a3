# The 64-bit build of the Windows program, for running its tests under a Wine
# that cannot start 32-bit code (a kernel without 32-bit emulation).
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(PW_MINGW_TRIPLET x86_64-w64-mingw32)
set(PW_WINE_NAMES wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
