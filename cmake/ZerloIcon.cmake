# The program's icon, drawn by the program itself: the screen of packaging/icon.keys,
# the square around the origin that stays clear of the text rows (264 × 110 screen
# pixels, square on the display), scaled by tools/scale_picture.cpp. The Debian install
# takes its pictures (cmake/ZerloInstall.cmake), the Windows programs an icon file of them
# (cli/CMakeLists.txt). In a cross build the tools run under the build's emulator.
set(ZERLO_ICON_CROP 168 45 264 110)
add_executable(zerlo_scale_picture "${PROJECT_SOURCE_DIR}/tools/scale_picture.cpp")
target_link_libraries(zerlo_scale_picture PRIVATE zerlo_frontend_picture)

# zerlo_screen_picture(OUTPUT PROGRAM KEYS): the screen that the program target PROGRAM
# draws headless for the keystroke script KEYS, as a PNG.
function(zerlo_screen_picture output program keys)
  get_filename_component(folder "${output}" DIRECTORY)
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    COMMAND ${program} --headless --keys "${keys}" --screenshot "${output}"
    DEPENDS ${program} "${keys}"
    COMMENT "Drawing ${output}"
    VERBATIM)
endfunction()

# zerlo_icon_picture(OUTPUT SCREEN SIZE): the icon, SIZE pixels square, from the screen.
function(zerlo_icon_picture output screen size)
  get_filename_component(folder "${output}" DIRECTORY)
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    COMMAND zerlo_scale_picture "${screen}" "${output}" ${size} ${ZERLO_ICON_CROP}
    DEPENDS zerlo_scale_picture "${screen}"
    VERBATIM)
endfunction()
