# CPack post-build step: packs the staged files again so that two builds of one commit give the
# same zip, then writes SHA256SUMS where the zip goes. CPack 3.25 lists the entries in the order
# the file system returns them (which differs between machines) and stamps each with the file's
# own times, its change time included, which no build can set. CMake's archive writer, the one
# CPack uses, stamps every time with SOURCE_DATE_EPOCH when it is set, and writes the zip's DOS
# times in local time; so the repacking runs with both fixed, under fakeroot, in name order.

include(${CPACK_DUZURUZ_SOURCE_DIR}/cmake/CommitTime.cmake)
commit_time(epoch "${CPACK_DUZURUZ_SOURCE_DIR}")
if(NOT epoch)
    message(WARNING "No commit time and no SOURCE_DATE_EPOCH: the zip carries the files' times")
endif()

set(as_root "")
if(CPACK_DUZURUZ_FAKEROOT)
    set(as_root ${CPACK_DUZURUZ_FAKEROOT} --)
else()
    message(WARNING "No fakeroot: the zip carries the builder's user and group ids")
endif()

file(GLOB entries RELATIVE "${CPACK_TEMPORARY_DIRECTORY}" "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT entries)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND ${as_root} ${CPACK_DUZURUZ_CMAKE} -E env TZ=UTC0
                            SOURCE_DATE_EPOCH=${epoch} ${CPACK_DUZURUZ_CMAKE} -E tar cf
                            "${package}.tmp" --format=zip -- ${entries}
                    WORKING_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "could not repack ${package}")
    endif()
    file(RENAME "${package}.tmp" "${package}")

    # The package is still in CPack's own folder; CPack copies it out after this step.
    get_filename_component(name "${package}" NAME)
    file(SHA256 "${package}" hash)
    file(WRITE "${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS" "${hash}  ${name}\n")
endforeach()
