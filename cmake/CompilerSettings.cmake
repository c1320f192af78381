# Warnings, size optimisation, a static runtime and reproducible output, for MinGW and for MSVC.

if(MSVC)
    add_compile_options(/W4 /permissive- /utf-8 /O1 /Brepro)
    add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
    set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded")
    add_link_options(/Brepro /MANIFEST:NO /OPT:REF /OPT:ICF)
else()
    add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Os -ffunction-sections -fdata-sections
        # No build folder ends up inside the program.
        -ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
    add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
    # A player copies one file: the C and C++ runtimes are linked in, nothing but system DLLs is
    # imported. The program is stripped and stamped with the last commit's time (CommitTime.cmake).
    add_link_options(-static -static-libgcc -static-libstdc++ -s -Wl,--gc-sections)
    set(stamp_launcher ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/CommitTime.cmake --)
    set(CMAKE_C_LINKER_LAUNCHER ${stamp_launcher})
    set(CMAKE_CXX_LINKER_LAUNCHER ${stamp_launcher})
endif()
