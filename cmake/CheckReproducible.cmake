# Builds the program and the player's zip twice, in two folders of different names, and checks
# that the two programs and the two zips are the same bytes, that neither folder is named inside
# the program, and that the PE header carries the last commit's time. Run with cmake -P;
# SOURCE_DIR, TOOLCHAIN and WORK_DIR are given with -D.

function(little_endian_word file offset out)
    file(READ "${file}" hex OFFSET ${offset} LIMIT 4 HEX)
    string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1" hex "${hex}")
    math(EXPR value "${hex}")
    set(${out} ${value} PARENT_SCOPE)
endfunction()

set(folders "${WORK_DIR}/first" "${WORK_DIR}/second build folder")
set(hashes "")
set(packages "")
foreach(folder IN LISTS folders)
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
    set(program "${folder}/duzuruz o5.exe")
    file(SHA256 "${program}" hash)
    list(APPEND hashes ${hash})
    file(GLOB package "${folder}/duzuruz-o5-*.zip")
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
file(REMOVE_RECURSE ${folders})
