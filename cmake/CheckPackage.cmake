# Opens the player's zip with Info-ZIP's unzip and checks what a player gets: the program, the
# same bytes as the build's, and readme.txt with Windows line endings and the player's
# instructions; every entry stamped with the last commit's time; and SHA256SUMS beside the zip
# matching it. Run with cmake -P; PACKAGE, PROGRAM, SOURCE_DIR and WORK_DIR are given with -D.

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE error)
    if(failed)
        message(FATAL_ERROR "${ARGN} failed: ${error}")
    endif()
endfunction()

if(NOT EXISTS "${PACKAGE}")
    message(FATAL_ERROR "no package at ${PACKAGE}: build the win32 preset's package target")
endif()
run(unzip -tq "${PACKAGE}")

# Exactly the two files, in this order, with the permissions of a program and of a text file.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 zipinfo -T "${PACKAGE}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "zipinfo cannot read ${PACKAGE}")
endif()
string(REGEX MATCHALL "\n[-dl][^\n]*" entries "${listing}")
set(expected "-rwxr-xr-x duzuruz o5.exe" "-rw-r--r-- readme.txt")
set(found "")
foreach(entry IN LISTS entries)
    if(NOT entry MATCHES "^\n([-a-z]+) .* [0-9]+\\.[0-9]+ (.+)$")
        message(FATAL_ERROR "unexpected zipinfo line: ${entry}")
    endif()
    list(APPEND found "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
endforeach()
if(NOT found STREQUAL expected)
    message(FATAL_ERROR "the zip holds [${found}], not [${expected}]")
endif()

# Both stamps of each entry, the DOS one that Windows shows (in local time, so the zip must be
# made in UTC) and the exact one in the extra field, carry the last commit's time.
include(${CMAKE_CURRENT_LIST_DIR}/CommitTime.cmake)
commit_time(commit_time "${SOURCE_DIR}")
function(readable_time epoch out)
    set(ENV{SOURCE_DATE_EPOCH} ${epoch}) # string(TIMESTAMP) then gives that time
    string(TIMESTAMP day "%d" UTC)
    string(REGEX REPLACE "^0" "" day "${day}")
    string(TIMESTAMP time "%Y %b ${day} %H:%M:%S" UTC)
    set(${out} "${time}" PARENT_SCOPE)
endfunction()

if(commit_time)
    readable_time(${commit_time} exact)
    math(EXPR even "${commit_time} - ${commit_time} % 2") # DOS times count seconds in twos
    readable_time(${even} dos)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 zipinfo -v "${PACKAGE}"
                    OUTPUT_VARIABLE details)
    string(REGEX MATCHALL "file last modified on [^\n]*" times "${details}")
    list(LENGTH times count)
    if(NOT count EQUAL 6)
        message(FATAL_ERROR "zipinfo shows ${count} time stamps, not three for each entry")
    endif()
    foreach(time IN LISTS times)
        if(NOT time MATCHES "DOS date/time.: +${dos}$" AND
           NOT time MATCHES "UT extra field modtime.: +${exact} (local|UTC)$")
            message(FATAL_ERROR "${time}; the last commit was ${exact} UTC")
        endif()
    endforeach()
endif()

# The program inside is the build's own.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
foreach(entry IN ITEMS "duzuruz o5.exe" readme.txt)
    execute_process(COMMAND unzip -p "${PACKAGE}" "${entry}" OUTPUT_FILE "${WORK_DIR}/${entry}"
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot extract ${entry} from ${PACKAGE}")
    endif()
endforeach()
file(SHA256 "${WORK_DIR}/duzuruz o5.exe" packed)
file(SHA256 "${PROGRAM}" built)
if(NOT packed STREQUAL built)
    message(FATAL_ERROR "the program in the zip (${packed}) is not ${PROGRAM} (${built})")
endif()

# readme.txt: plain ASCII (a player's editor may guess any code page), every line ended by CR LF,
# no Markdown left, and what a player needs to know. The bytes are looked at in hex, since
# file(READ) as text drops carriage returns.
file(READ "${WORK_DIR}/readme.txt" hex HEX)
string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
if(bytes MATCHES "(^| )[89a-f]")
    message(FATAL_ERROR "readme.txt holds bytes beyond ASCII")
endif()
string(REPLACE "0d 0a " "" without_crlf "${bytes}")
if(without_crlf MATCHES "(^| )0[ad] " OR NOT bytes MATCHES "0d 0a $")
    message(FATAL_ERROR "readme.txt has a line not ended by CR LF")
endif()
file(READ "${WORK_DIR}/readme.txt" readme)
foreach(markup IN ITEMS "`" "**" "## " "<version>")
    string(FIND "${readme}" "${markup}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "readme.txt still holds Markdown: ${markup}")
    endif()
endforeach()
get_filename_component(package_name "${PACKAGE}" NAME)
foreach(phrase IN ITEMS "${package_name}" "\"Duzuruzo5\" folder into the game's folder"
                        "beside \"models\" and \"data\"" "start it from there" "is missing"
                        "read-only" "Close the game" "Program Files" "as administrator"
                        "Could not copy")
    string(FIND "${readme}" "${phrase}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "readme.txt does not say \"${phrase}\":\n${readme}")
    endif()
endforeach()

# SHA256SUMS beside the zip checks it, in sha256sum's own format.
get_filename_component(folder "${PACKAGE}" DIRECTORY)
file(STRINGS "${folder}/SHA256SUMS" sums)
file(SHA256 "${PACKAGE}" hash)
if(NOT sums STREQUAL "${hash}  ${package_name}")
    message(FATAL_ERROR "SHA256SUMS says [${sums}], the zip is ${hash}")
endif()
execute_process(COMMAND sha256sum -c SHA256SUMS WORKING_DIRECTORY "${folder}"
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
    message(FATAL_ERROR "sha256sum -c SHA256SUMS fails in ${folder}")
endif()
file(SIZE "${PACKAGE}" size)
message(STATUS "${package_name}: ${size} bytes, SHA-256 ${hash}")
file(REMOVE_RECURSE "${WORK_DIR}")
