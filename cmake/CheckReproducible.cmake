# Checks that two builds of one commit, in two folders of different names, give the same program
# and the same player's zip, that neither folder is named inside the program, and that the PE
# header carries the last commit's time. The first build is the one given as PROGRAM and PACKAGE
# (the shipped program and zip, already built), or one made here when they are not given; the
# second is made here, in a folder whose name has spaces. Run with cmake -P; SOURCE_DIR, TOOLCHAIN
# and WORK_DIR are given with -D.

function(little_endian_word file offset out)
    file(READ "${file}" hex OFFSET ${offset} LIMIT 4 HEX)
    string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1" hex "${hex}")
    math(EXPR value "${hex}")
    set(${out} ${value} PARENT_SCOPE)
endfunction()

set(builds "")
if(PROGRAM AND PACKAGE)
    get_filename_component(first_folder "${PROGRAM}" DIRECTORY)
    list(APPEND builds "${first_folder}")
else()
    list(APPEND builds "${WORK_DIR}/first")
    set(made_folders "${WORK_DIR}/first")
endif()
list(APPEND builds "${WORK_DIR}/second build folder")
list(APPEND made_folders "${WORK_DIR}/second build folder")

foreach(folder IN LISTS made_folders)
    file(REMOVE_RECURSE "${folder}")
    execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${folder}" -G Ninja
                            "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" -DCMAKE_BUILD_TYPE=MinSizeRel
                            -DBUILD_TESTING=OFF
                    RESULT_VARIABLE failed OUTPUT_QUIET)
    if(NOT failed)
        execute_process(COMMAND ${CMAKE_COMMAND} --build "${folder}" --target package
                        RESULT_VARIABLE failed OUTPUT_QUIET)
    endif()
    if(failed)
        message(FATAL_ERROR "the build in ${folder} failed")
    endif()
endforeach()

set(hashes "")
set(packages "")
foreach(folder IN LISTS builds)
    if(folder STREQUAL first_folder)
        set(program "${PROGRAM}")
        set(package "${PACKAGE}")
    else()
        set(program "${folder}/duzuruz o5.exe")
        file(GLOB package "${folder}/duzuruz-o5-*.zip")
    endif()
    file(SHA256 "${program}" hash)
    list(APPEND hashes ${hash})
    file(SHA256 "${package}" package_hash)
    list(APPEND packages ${package_hash})
    foreach(path IN ITEMS "${SOURCE_DIR}" "${folder}")
        file(STRINGS "${program}" found REGEX "${path}" LIMIT_COUNT 1)
        if(found)
            message(FATAL_ERROR "${program} names the folder ${path}")
        endif()
    endforeach()
endforeach()

list(GET hashes 0 first)
list(GET hashes 1 second)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "two builds of one commit differ: ${first} and ${second}")
endif()
list(GET packages 0 first_package)
list(GET packages 1 second_package)
if(NOT first_package STREQUAL second_package)
    message(FATAL_ERROR "two zips of one commit differ: ${first_package} and ${second_package}")
endif()
file(SIZE "${package}" package_size)

include(${CMAKE_CURRENT_LIST_DIR}/CommitTime.cmake)
commit_time(commit_time "${SOURCE_DIR}")
if(commit_time)
    little_endian_word("${program}" 60 header)
    math(EXPR stamp_offset "${header} + 8")
    little_endian_word("${program}" ${stamp_offset} stamp)
    if(NOT stamp EQUAL commit_time)
        message(FATAL_ERROR "the PE time stamp is ${stamp}, the last commit's time ${commit_time}")
    endif()
endif()
message(STATUS "two builds are identical (${first}), stamped ${stamp}; "
               "so are their zips (${package_size} bytes, ${first_package})")
file(REMOVE_RECURSE ${made_folders})
