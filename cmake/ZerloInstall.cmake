# Installing Zerlo as a desktop program: the program, its man page, its two menu entries,
# icons and a screenshot drawn by the program itself, its AppStream metadata and its
# documents, in the standard places under the prefix. cmake/ZerloPackage.cmake makes a
# Debian package of the same files (scripts/package.sh).
include(GNUInstallDirs)

# The project's one reverse-DNS id: it names the desktop entry, the icon and the AppStream
# component.
set(ZERLO_APP_ID org.zerlo.Zerlo)

# What only whoever publishes the package can say: its home page (none unless given; the
# package and the AppStream metadata then name none) and its maintainer (the changelog's
# signer unless given). The changelog's default signer names no real address: the
# reserved top-level domain .invalid can never be anyone's.
set(ZERLO_HOMEPAGE "" CACHE STRING "The package's home page (an https:// address), if it has one")
set(ZERLO_MAINTAINER "" CACHE STRING "The package's maintainer, \"Name <address>\" (default: the changelog's signer)")
if(ZERLO_HOMEPAGE AND NOT ZERLO_HOMEPAGE MATCHES "^https?://[^ ]+$")
  message(FATAL_ERROR "ZERLO_HOMEPAGE is not a web address: ${ZERLO_HOMEPAGE}")
endif()
if(ZERLO_MAINTAINER AND NOT ZERLO_MAINTAINER MATCHES "^[^<>]+ <[^<> ]+@[^<> ]+>$")
  message(FATAL_ERROR "ZERLO_MAINTAINER is not \"Name <address>\": ${ZERLO_MAINTAINER}")
endif()
set(ZERLO_METAINFO_HOMEPAGE "")
if(ZERLO_HOMEPAGE)
  set(ZERLO_METAINFO_HOMEPAGE "\n  <url type=\"homepage\">${ZERLO_HOMEPAGE}</url>")
endif()

set(packaging "${PROJECT_SOURCE_DIR}/packaging")
set(made "${PROJECT_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${made}")

# The changelog's newest entry gives the release's date, the date of the man page and the
# package's default maintainer; its version must be the project's.
file(STRINGS "${packaging}/changelog" changelog)
list(GET changelog 0 newest)
if(NOT newest MATCHES "^zerlo \\(([^)]+)\\)" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog starts with \"${newest}\", not version ${PROJECT_VERSION}")
endif()
list(FILTER changelog INCLUDE REGEX "^ -- ")
list(GET changelog 0 trailer)
if(NOT trailer MATCHES "^ -- (.+>)  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+][0-9][0-9][0-9][0-9])$")
  message(FATAL_ERROR "packaging/changelog: no maintainer and date in \"${trailer}\"")
endif()
if(NOT ZERLO_MAINTAINER)
  set(ZERLO_MAINTAINER "${CMAKE_MATCH_1}")
endif()
set(day "${CMAKE_MATCH_2}")
set(month_name "${CMAKE_MATCH_3}")
set(year "${CMAKE_MATCH_4}")
set(clock "${CMAKE_MATCH_5} * 3600 + ${CMAKE_MATCH_6} * 60 + ${CMAKE_MATCH_7}")
string(REGEX REPLACE "^([-+])([0-9][0-9])([0-9][0-9])$" "\\1(\\2 * 3600 + \\3 * 60)" offset "${CMAKE_MATCH_8}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${month_name}" month)
math(EXPR month "${month} + 1")
# The seconds since 1970 of the changelog's date (the days from the civil date).
if(month GREATER 2)
  set(march_year "${year}")
  math(EXPR month_from_march "${month} - 3")
else()
  math(EXPR march_year "${year} - 1")
  math(EXPR month_from_march "${month} + 9")
endif()
math(EXPR days "${march_year} * 365 + ${march_year} / 4 - ${march_year} / 100 + ${march_year} / 400 + (153 * ${month_from_march} + 2) / 5 + ${day} - 1 - 719468")
math(EXPR changelog_epoch "${days} * 86400 + ${clock} - ${offset}")
string(REGEX REPLACE "^([0-9])$" "0\\1" month "${month}")
string(REGEX REPLACE "^([0-9])$" "0\\1" day "${day}")
set(ZERLO_RELEASE_DATE "${year}-${month}-${day}")
# The man page's date: SOURCE_DATE_EPOCH when the build is given one, else the changelog's,
# never the day of the build, so that two builds of one commit make the same page.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ZERLO_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(ZERLO_SOURCE_DATE_EPOCH "${changelog_epoch}")
endif()

# The man page, from its scdoc source; installed compressed, as Debian wants it.
find_program(ZERLO_SCDOC scdoc REQUIRED)
find_program(ZERLO_GZIP gzip REQUIRED)
set(man_page_command "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${ZERLO_SOURCE_DATE_EPOCH}"
  sh -c "\"$0\" < \"$1\" > \"$2\" && \"$3\" -9n -c \"$2\" > \"$2.gz\""
  "${ZERLO_SCDOC}" "${packaging}/zerlo.1.scd")
add_custom_command(OUTPUT "${made}/zerlo.1" "${made}/zerlo.1.gz"
  COMMAND ${man_page_command} "${made}/zerlo.1" "${ZERLO_GZIP}"
  DEPENDS "${packaging}/zerlo.1.scd"
  COMMENT "Making the man page"
  VERBATIM)
add_custom_command(OUTPUT "${made}/changelog.gz"
  COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" "${ZERLO_GZIP}" "${packaging}/changelog" "${made}/changelog.gz"
  DEPENDS "${packaging}/changelog"
  VERBATIM)
set(made_files "${made}/zerlo.1.gz" "${made}/changelog.gz")

# The icon (cmake/ZerloIcon.cmake) and the screenshot, drawn by the headless program and
# scaled to the 4:3 shape of the display by tools/scale_picture.cpp.
set(ZERLO_ICON_SIZES 16 22 24 32 48 64 128 256)
set(ZERLO_SCREENSHOT_WIDTH 1280)
set(ZERLO_SCREENSHOT_HEIGHT 960)
if(NOT TARGET zerlo_headless)
  message(FATAL_ERROR "the icons are drawn by the headless front-end: keep ZERLO_HEADLESS on")
endif()
foreach(picture icon screenshot)
  zerlo_screen_picture("${made}/${picture}-screen.png" zerlo "${packaging}/${picture}.keys")
endforeach()
add_custom_command(OUTPUT "${made}/screenshot.png"
  COMMAND zerlo_scale_picture "${made}/screenshot-screen.png" "${made}/screenshot.png" ${ZERLO_SCREENSHOT_WIDTH}
  DEPENDS zerlo_scale_picture "${made}/screenshot-screen.png"
  VERBATIM)
list(APPEND made_files "${made}/screenshot.png")
foreach(size IN LISTS ZERLO_ICON_SIZES)
  set(icon "${made}/icons/${size}x${size}/${ZERLO_APP_ID}.png")
  zerlo_icon_picture("${icon}" "${made}/icon-screen.png" ${size})
  list(APPEND made_files "${icon}")
  install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
add_custom_target(zerlo_install_files ALL DEPENDS ${made_files})

configure_file("${packaging}/zerlo.desktop.in" "${made}/${ZERLO_APP_ID}.desktop" @ONLY)
configure_file("${packaging}/zerlo-terminal.desktop.in" "${made}/${ZERLO_APP_ID}.Terminal.desktop" @ONLY)
configure_file("${packaging}/zerlo.metainfo.xml.in" "${made}/${ZERLO_APP_ID}.metainfo.xml" @ONLY)

install(TARGETS zerlo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${made}/zerlo.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${made}/${ZERLO_APP_ID}.desktop" "${made}/${ZERLO_APP_ID}.Terminal.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${made}/${ZERLO_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${packaging}/copyright" "${made}/changelog.gz"
  "${made}/screenshot.png"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}")

include("${CMAKE_CURRENT_LIST_DIR}/ZerloPackage.cmake")
