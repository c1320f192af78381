# Writes readme.txt, the player's copy of the README's player section: the text between the
# "## For players" heading and the next heading of that level, as plain text with Windows line
# endings (Notepad on older Windows shows a file with bare line feeds as one long line). Made from
# the README at each build, so the two never say different things. Run with cmake -P; README,
# OUTPUT and VERSION are given with -D.

file(READ "${README}" text)
string(REPLACE "\r" "" text "\n${text}")
set(heading "\n## For players\n")
string(FIND "${text}" "${heading}" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${README} has no \"## For players\" section")
endif()
string(LENGTH "${heading}" heading_length)
math(EXPR start "${start} + ${heading_length}")
string(SUBSTRING "${text}" ${start} -1 text)
string(FIND "${text}" "\n## " end)
if(NOT end EQUAL -1)
    string(SUBSTRING "${text}" 0 ${end} text)
endif()
string(STRIP "${text}" text)

# The README cannot know the version; the readme in the download names its own zip.
string(REPLACE "<version>" "${VERSION}" text "${text}")

# The little Markdown the section uses: code spans become quoted names, as in the program's own
# messages; bold becomes plain; a "###" heading becomes a line underlined with dashes.
string(REGEX REPLACE "`([^`\n]*)`" "\"\\1\"" text "${text}")
string(REGEX REPLACE "\\*\\*([^*\n]*)\\*\\*" "\\1" text "${text}")
string(REGEX MATCHALL "(^|\n)### [^\n]*" subheadings "${text}")
foreach(subheading IN LISTS subheadings)
    string(REGEX REPLACE "^\n?### " "" title "${subheading}")
    string(LENGTH "${title}" title_length)
    string(REPEAT "-" ${title_length} underline)
    string(REPLACE "${subheading}" "\n${title}\n${underline}" text "${text}")
endforeach()
string(STRIP "${text}" text)

set(title "duzuruz o5 ${VERSION}")
string(LENGTH "${title}" title_length)
string(REPEAT "=" ${title_length} underline)
set(text "${title}\n${underline}\n\n${text}\n")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
