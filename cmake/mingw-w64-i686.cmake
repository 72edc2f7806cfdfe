# 32-bit Windows, which a 32-bit Windows 10 runs as well as a 64-bit one.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KINEMO_MINGW_TARGET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
