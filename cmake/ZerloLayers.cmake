# Layers as libraries that see only what they link.
#
# From the bottom: machine/ < console/ < plotter/ < explain/ (the explanation of each
# pass, beside the program); the front-ends beside them above machine/; cli/ on top.
#
# zerlo_layer(TARGET FOLDER SOURCES... [DEPENDS targets...]) makes a static library of the
# sources of FOLDER (a path below the project root, such as "console" or
# "frontends/terminal"). Its headers are included by that path ("console/screen.h"), but
# the project root is never an include directory: each layer publishes a view of the tree
# in the build folder that holds its own folder alone, and a target sees the views of the
# layers it links. An include of a layer that is not linked, above or beside, is not found
# and fails the build.
function(zerlo_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 LAYER "" "" "SOURCES;DEPENDS")
  list(TRANSFORM LAYER_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/${folder}/")
  add_library(${target} STATIC ${LAYER_SOURCES})
  zerlo_view(${target} ${folder})
  target_link_libraries(${target} PUBLIC ${LAYER_DEPENDS})
endfunction()

# zerlo_view(TARGET FOLDER [AS NAME]): the target's view of the tree, FOLDER alone (under
# the path NAME when given), for a layer or for a program or test beside the layers.
function(zerlo_view target folder)
  cmake_parse_arguments(PARSE_ARGV 2 VIEW "" "AS" "")
  set(name "${folder}")
  if(VIEW_AS)
    set(name "${VIEW_AS}")
  endif()
  set(view "${PROJECT_BINARY_DIR}/layers/${target}")
  get_filename_component(parent "${view}/${name}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(NOT EXISTS "${view}/${name}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${view}/${name}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${view}")
endfunction()
