# Warnings, optimisation for size above all (-Oz), a static runtime and reproducible output. The
# flags are GCC's and GNU ld's: MinGW-w64 (the toolchain files beside this one) is the program's
# one compiler.
if(NOT MINGW)
    message(FATAL_ERROR "The program is built with MinGW-w64: configure with the win32 or win64 "
                        "preset (CMakePresets.json)")
endif()

# Windows 7, version 6.1, is the oldest Windows the program runs on: declaring it keeps any newer
# function out of reach but through platform/late_bound.h, and every program's header names it as
# the version of Windows and of its subsystem that the program needs.
set(oldest_windows_major 6)
set(oldest_windows_minor 1)
math(EXPR oldest_windows "${oldest_windows_major} << 8 | ${oldest_windows_minor}"
     OUTPUT_FORMAT HEXADECIMAL)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=${oldest_windows})
add_link_options(
    LINKER:--major-os-version,${oldest_windows_major},--minor-os-version,${oldest_windows_minor}
    LINKER:--major-subsystem-version,${oldest_windows_major}
    LINKER:--minor-subsystem-version,${oldest_windows_minor})

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Oz -ffunction-sections -fdata-sections
    # No build folder ends up inside the program.
    -ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
# A player copies one file: the C and C++ runtimes are linked in, nothing but system DLLs is
# imported. The program is stripped and stamped with the last commit's time (CommitTime.cmake).
add_link_options(-static -static-libgcc -static-libstdc++ -s -Wl,--gc-sections)
set(stamp_launcher ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/CommitTime.cmake --)
set(CMAKE_C_LINKER_LAUNCHER ${stamp_launcher})
set(CMAKE_CXX_LINKER_LAUNCHER ${stamp_launcher})
