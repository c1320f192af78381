# The player's download: the program and its readme in one zip, made by CPack's ZIP generator
# (`cmake --build --preset win32 --target package`), with SHA256SUMS beside it.

# The version text, DUZURUZ_VERSION_TEXT, comes from CMakeLists.txt.

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/readme.txt
    COMMAND ${CMAKE_COMMAND} -DREADME=${CMAKE_SOURCE_DIR}/README.md
            -DOUTPUT=${CMAKE_BINARY_DIR}/readme.txt -DVERSION=${DUZURUZ_VERSION_TEXT}
            -P ${CMAKE_SOURCE_DIR}/cmake/PlayerReadme.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/PlayerReadme.cmake
    COMMENT "Writing readme.txt from the README's player section" VERBATIM)
add_custom_target(player_readme ALL DEPENDS ${CMAKE_BINARY_DIR}/readme.txt)

install(TARGETS duzuruz RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/readme.txt DESTINATION .)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(platform win32)
else()
    set(platform win64)
endif()
set(DUZURUZ_PACKAGE_NAME duzuruz-o5-${DUZURUZ_VERSION_TEXT}-${platform})
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME duzuruz-o5)
set(CPACK_PACKAGE_VERSION ${DUZURUZ_VERSION_TEXT})
set(CPACK_PACKAGE_FILE_NAME ${DUZURUZ_PACKAGE_NAME})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# A player unpacks the two files straight into the game's folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/RepackReproducibly.cmake)
set(CPACK_DUZURUZ_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_DUZURUZ_CMAKE ${CMAKE_COMMAND})
# Zip entries carry the owner's user and group ids; under fakeroot every builder's are 0.
find_program(DUZURUZ_FAKEROOT fakeroot)
set(CPACK_DUZURUZ_FAKEROOT ${DUZURUZ_FAKEROOT})
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
