# Sources chosen by the targets that exist, for the tests and benchmarks that need a part
# of the build that not every build has (a front-end, libpng).
#
# zerlo_sources_needing(LIST TARGETS target... SOURCES file...) takes the files (names in
# the current source folder) out of the list variable LIST, and puts them back when every
# named target exists.
function(zerlo_sources_needing list)
  cmake_parse_arguments(PARSE_ARGV 1 NEEDING "" "" "TARGETS;SOURCES")
  list(TRANSFORM NEEDING_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
  set(sources ${${list}})
  list(REMOVE_ITEM sources ${NEEDING_SOURCES})
  set(present ON)
  foreach(target IN LISTS NEEDING_TARGETS)
    if(NOT TARGET ${target})
      set(present OFF)
    endif()
  endforeach()
  if(present)
    list(APPEND sources ${NEEDING_SOURCES})
  endif()
  set(${list} "${sources}" PARENT_SCOPE)
endfunction()
