# MinGW-w64 cross toolchain for a 64-bit build of the same sources. It exists for test machines
# whose kernel cannot run 32-bit code (and so no 32-bit Wine): there the tests run this build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
