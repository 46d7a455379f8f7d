# Installing Zerlo as a desktop program: the program, its man page, its two menu entries,
# icons and a screenshot drawn by the program itself, its AppStream metadata and its
# documents, in the standard places under the prefix. cmake/ZerloPackage.cmake makes a
# Debian package of the same files (scripts/package.sh).
include(GNUInstallDirs)

# The project's one reverse-DNS id: it names the desktop entry, the icon and the AppStream
# component. The web site, of the same domain, is where the screenshot is published.
set(ZERLO_APP_ID org.zerlo.Zerlo)
set(ZERLO_WEB_SITE https://zerlo.org)

set(packaging "${PROJECT_SOURCE_DIR}/packaging")
set(made "${PROJECT_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${made}")

# The changelog's newest entry gives the release's date and the package's maintainer; its
# version must be the project's.
file(STRINGS "${packaging}/changelog" changelog)
list(GET changelog 0 newest)
if(NOT newest MATCHES "^zerlo \\(([^)]+)\\)" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog starts with \"${newest}\", not version ${PROJECT_VERSION}")
endif()
list(FILTER changelog INCLUDE REGEX "^ -- ")
list(GET changelog 0 trailer)
if(NOT trailer MATCHES "^ -- (.+>)  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
  message(FATAL_ERROR "packaging/changelog: no maintainer and date in \"${trailer}\"")
endif()
set(ZERLO_MAINTAINER "${CMAKE_MATCH_1}")
set(day "${CMAKE_MATCH_2}")
set(month_name "${CMAKE_MATCH_3}")
set(year "${CMAKE_MATCH_4}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${month_name}" month)
math(EXPR month "${month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" month "${month}")
string(REGEX REPLACE "^([0-9])$" "0\\1" day "${day}")
set(ZERLO_RELEASE_DATE "${year}-${month}-${day}")

# The man page, from its scdoc source; installed compressed, as Debian wants it.
find_program(ZERLO_SCDOC scdoc REQUIRED)
find_program(ZERLO_GZIP gzip REQUIRED)
add_custom_command(OUTPUT "${made}/zerlo.1" "${made}/zerlo.1.gz"
  COMMAND sh -c "\"$0\" < \"$1\" > \"$2\"" "${ZERLO_SCDOC}" "${packaging}/zerlo.1.scd" "${made}/zerlo.1"
  COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$1.gz\"" "${ZERLO_GZIP}" "${made}/zerlo.1"
  DEPENDS "${packaging}/zerlo.1.scd"
  COMMENT "Making the man page"
  VERBATIM)
add_custom_command(OUTPUT "${made}/changelog.gz"
  COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" "${ZERLO_GZIP}" "${packaging}/changelog" "${made}/changelog.gz"
  DEPENDS "${packaging}/changelog"
  VERBATIM)
set(made_files "${made}/zerlo.1.gz" "${made}/changelog.gz")

# The icon and the screenshot, drawn by the headless program and scaled to the 4:3 shape
# of the display by tools/scale_picture.cpp. The icon is the square around the origin
# that stays clear of the text rows: 264 × 110 screen pixels, square on the display.
set(ZERLO_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_crop 168 45 264 110)
set(ZERLO_SCREENSHOT_WIDTH 1280)
set(ZERLO_SCREENSHOT_HEIGHT 960)
if(NOT TARGET zerlo_headless)
  message(FATAL_ERROR "the icons are drawn by the headless front-end: keep ZERLO_HEADLESS on")
endif()
add_executable(zerlo_scale_picture "${PROJECT_SOURCE_DIR}/tools/scale_picture.cpp")
target_link_libraries(zerlo_scale_picture PRIVATE zerlo_frontend_common)
foreach(picture icon screenshot)
  add_custom_command(OUTPUT "${made}/${picture}-screen.png"
    COMMAND zerlo --headless --keys "${packaging}/${picture}.keys" --screenshot "${made}/${picture}-screen.png"
    DEPENDS zerlo "${packaging}/${picture}.keys"
    COMMENT "Drawing the ${picture}"
    VERBATIM)
endforeach()
add_custom_command(OUTPUT "${made}/screenshot.png"
  COMMAND zerlo_scale_picture "${made}/screenshot-screen.png" "${made}/screenshot.png" ${ZERLO_SCREENSHOT_WIDTH}
  DEPENDS zerlo_scale_picture "${made}/screenshot-screen.png"
  VERBATIM)
list(APPEND made_files "${made}/screenshot.png")
foreach(size IN LISTS ZERLO_ICON_SIZES)
  set(icon "${made}/icons/${size}x${size}/${ZERLO_APP_ID}.png")
  add_custom_command(OUTPUT "${icon}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${made}/icons/${size}x${size}"
    COMMAND zerlo_scale_picture "${made}/icon-screen.png" "${icon}" ${size} ${icon_crop}
    DEPENDS zerlo_scale_picture "${made}/icon-screen.png"
    VERBATIM)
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

if(ZERLO_TESTS)
  # Every option of --help is in the man page, and every option there is in --help. The man
  # page is the whole program's: a build without some front-end lacks its option.
  if(TARGET zerlo_window AND TARGET zerlo_terminal)
    add_test(NAME man_page_options
      COMMAND "${PROJECT_SOURCE_DIR}/tests/install/man_page_options_test.sh" $<TARGET_FILE:zerlo> "${made}/zerlo.1")
  endif()
  # The install into a scratch DESTDIR: each file in its place, and the installed program
  # draws the ellipse as the build tree's does.
  add_test(NAME install_tree
    COMMAND "${PROJECT_SOURCE_DIR}/tests/install/install_tree_test.sh" "${PROJECT_BINARY_DIR}"
      "${CMAKE_INSTALL_PREFIX}" "${ZERLO_APP_ID}" "$<JOIN:${ZERLO_ICON_SIZES}, >"
      ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:zerlo>)
  set_tests_properties(install_tree PROPERTIES TIMEOUT 120)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/ZerloPackage.cmake")
