# Cross-build for Windows with Debian's mingw-w64, posix thread model (std::thread), linked
# statically so kinemo.exe needs no DLL beside it. Tests run through Wine. Included by the
# toolchain file of each processor, which sets CMAKE_SYSTEM_PROCESSOR and KINEMO_MINGW_TARGET.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${KINEMO_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KINEMO_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${KINEMO_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KINEMO_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
