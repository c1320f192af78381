# Checks that every C++ source of the repository, committed or about to be, is formatted as the
# committed .clang-format says. Run with cmake -P; SOURCE_DIR and CLANG_FORMAT are given with -D.

if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "no clang-format found: install Debian's clang-format package "
                        "(scripts/setup.sh does)")
endif()
# The emulated machine's root reads the host's checkout, which git would call another's.
execute_process(COMMAND git -c safe.directory=* -C "${SOURCE_DIR}" ls-files --cached --others
                        --exclude-standard -- "*.cpp" "*.h"
                OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "git cannot list the sources in ${SOURCE_DIR}")
endif()
string(REGEX MATCHALL "[^\n]+" files "${listing}")
if(NOT files)
    message(FATAL_ERROR "no sources found in ${SOURCE_DIR}")
endif()
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files}
                WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "not formatted as .clang-format says (see above); "
                        "run clang-format -i on the files named")
endif()
list(LENGTH files count)
message(STATUS "${count} sources are formatted as .clang-format says")
