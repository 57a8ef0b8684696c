# Installs the build tree into an empty staging folder as DESTDIR and compares what arrived with
# the files a desktop program needs: exactly those, the icons of their stated sizes and each an
# enlargement of the pixel-art icon with no pixel blurred, a valid menu entry that starts the
# program on the file a file manager opens with it, and a file type that takes the bases' names
# and no other .dat file, shows the program's icon and has a Russian name.
file(REMOVE_RECURSE "${STAGE}")
set(ENV{DESTDIR} "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --config "${CONFIG}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

string(REGEX REPLACE "^/" "" root "${PREFIX}")
string(REPLACE "|" ";" expected "${EXPECTED}")
list(TRANSFORM expected PREPEND "${root}/")
list(SORT expected)
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${STAGE}" "${STAGE}/*")
list(SORT found)
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " found "${found}")
  string(REPLACE ";" "\n  " expected "${expected}")
  message(FATAL_ERROR "installed:\n  ${found}\nexpected:\n  ${expected}")
endif()

foreach(path IN LISTS found)
  if(NOT path MATCHES "/([0-9]+)x([0-9]+)/(apps|mimetypes)/[^/]+\\.png$")
    continue()
  endif()
  set(size ${CMAKE_MATCH_1})
  set(png "${STAGE}/${path}")
  file(READ "${png}" header HEX LIMIT 24)
  if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452(........)(........)$")
    message(FATAL_ERROR "${path} is not a PNG image")
  endif()
  math(EXPR width "0x${CMAKE_MATCH_1}")
  math(EXPR height "0x${CMAKE_MATCH_2}")
  if(NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "${path} is ${width}x${height}")
  endif()
  execute_process(COMMAND "${ICON_SCALER}" --check "${ICON_SOURCE}" "${png}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${path} is not the icon enlarged pixel by pixel")
  endif()
endforeach()

set(entry "${STAGE}/${root}/${ENTRY}")
execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${entry}" RESULT_VARIABLE result
  OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0 OR said MATCHES "(error|warning|hint):")
  message(FATAL_ERROR "desktop-file-validate ${ENTRY}: ${result}\n${said}")
endif()
file(STRINGS "${entry}" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=tiveron-viewer %f")
  message(FATAL_ERROR "the menu entry's ${exec} does not take the file it is opened with (%f)")
endif()
file(STRINGS "${entry}" types REGEX "^MimeType=")
# CMake keeps the list separator of the line escaped.
if(NOT types MATCHES "^MimeType=application/x-tiveron-base\\\\?;$")
  message(FATAL_ERROR "the menu entry opens ${types}, not the bases' own type")
endif()

# The type as shared-mime-info builds it into its database (in the staging folder).
get_filename_component(data_dir "${STAGE}/${root}/${MIME}" DIRECTORY)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_DIRS=${data_dir}"
    "${UPDATE_MIME_DATABASE}" "${STAGE}/${root}/${MIME}"
  RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0 OR NOT said STREQUAL "")
  message(FATAL_ERROR "update-mime-database: ${result}\n${said}")
endif()
file(STRINGS "${STAGE}/${root}/${MIME}/globs2" globs REGEX "application/x-tiveron-base")
if(NOT globs STREQUAL "40:application/x-tiveron-base:base?.dat")
  message(FATAL_ERROR "the bases' type takes the names ${globs}, not base?.dat alone")
endif()

# The icon a file manager shows for the type: the one the database names for it, else the one named
# after the type. It must be the program's, in every size the program's icon comes in.
set(type application/x-tiveron-base)
string(REPLACE "/" "-" type_icon "${type}")
if(EXISTS "${STAGE}/${root}/${MIME}/icons")
  file(STRINGS "${STAGE}/${root}/${MIME}/icons" named REGEX "^${type}:")
  if(named MATCHES "^${type}:(.+)$")
    set(type_icon "${CMAKE_MATCH_1}")
  endif()
endif()
list(FILTER found INCLUDE REGEX "/icons/hicolor/[0-9]+x[0-9]+/")
set(program_icons "${found}")
list(FILTER program_icons INCLUDE REGEX "/apps/tiveron-viewer\\.png$")
set(type_icons "${found}")
list(FILTER type_icons INCLUDE REGEX "/[a-z]+/${type_icon}\\.png$")
list(TRANSFORM program_icons REPLACE "^.*/hicolor/([0-9x]+)/.*$" "\\1")
list(TRANSFORM type_icons REPLACE "^.*/hicolor/([0-9x]+)/.*$" "\\1")
if(NOT type_icons STREQUAL program_icons)
  message(FATAL_ERROR "the bases' type shows the icon '${type_icon}', installed in the sizes "
                      "'${type_icons}', not the program's icon in '${program_icons}'")
endif()

# The program speaks Russian whatever the locale, and its chooser names the type by the Russian
# comment; file managers take the one of their own language, English where they find none.
file(READ "${STAGE}/${root}/${MIME}/${type}.xml" described)
foreach(comment IN ITEMS "<comment>Tiveron question database</comment>"
                         "<comment xml:lang=\"ru\">База вопросов «Тиверон»</comment>")
  string(FIND "${described}" "${comment}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the bases' type has no ${comment}:\n${described}")
  endif()
endforeach()
