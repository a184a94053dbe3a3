# Cross-compiling for Windows with Debian's mingw-w64; included by the
# per-architecture toolchain files, which set PW_MINGW_TRIPLET first.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model: GoogleTest needs std::mutex, which GCC 12 has only
# with it. Linked statically like the rest of the runtime.
set(CMAKE_C_COMPILER ${PW_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PW_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PW_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PW_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest starts the Windows test programs through Wine. Its prefix, display and
# debug settings come from the environment (see scripts/test-stages/20-win32).
# Debian's own loaders first, the ones ui/win32/wine_session.sh uses: its
# /usr/bin/wine picks a loader by itself, and falls back to the 64-bit one.
find_program(PW_WINE_LOADER NAMES ${PW_WINE_NAMES} HINTS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(PW_WINE_LOADER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-emulator ${PW_WINE_LOADER})
endif()

# Windows' own DLLs only: the C and C++ runtimes are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
