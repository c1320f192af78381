# The time the build stamps on what it makes, so that two builds of one commit are byte-identical:
# SOURCE_DATE_EPOCH when it is given, else the last commit's time, else nothing (outside a git
# checkout). This file is the one place that reads it, in three ways:
#   include(CommitTime.cmake) and commit_time(<variable> <source folder>), in CMake scripts;
#   cmake -P CommitTime.cmake -- <command...>, which runs the command with SOURCE_DATE_EPOCH set:
#   the link launcher, since the MinGW linker stamps that time into the program's header;
#   cmake -DRECORD=<file> -P CommitTime.cmake, which writes the time to the file when it differs
#   from what the file holds: the program's link depends on that file, so that a commit that
#   changes no source still gives the program its time.

function(commit_time out source_dir)
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(time "$ENV{SOURCE_DATE_EPOCH}")
    else()
        execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
                        OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT time MATCHES "^[0-9]+$")
        set(time "")
    endif()
    set(${out} "${time}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    get_filename_component(source_dir "${CMAKE_CURRENT_LIST_DIR}" DIRECTORY)
    commit_time(time "${source_dir}")
    if(RECORD)
        set(recorded "")
        if(EXISTS "${RECORD}")
            file(READ "${RECORD}" recorded)
        endif()
        if(NOT recorded STREQUAL "${time}\n")
            file(WRITE "${RECORD}" "${time}\n")
        endif()
    else()
        set(command "")
        set(after_dashes OFF)
        math(EXPR last "${CMAKE_ARGC} - 1")
        foreach(index RANGE ${last})
            if(after_dashes)
                list(APPEND command "${CMAKE_ARGV${index}}")
            elseif(CMAKE_ARGV${index} STREQUAL "--")
                set(after_dashes ON)
            endif()
        endforeach()
        if(NOT command)
            message(FATAL_ERROR "usage: cmake -P CommitTime.cmake -- <command...>")
        endif()
        if(time)
            set(ENV{SOURCE_DATE_EPOCH} "${time}")
        endif()
        execute_process(COMMAND ${command} RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "${failed}")
        endif()
    endif()
endif()
