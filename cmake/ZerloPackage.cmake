# The Debian package of the installed files, made by CPack (scripts/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zerlo)
set(CPACK_PACKAGE_VENDOR "The Zerlo developers")
set(CPACK_PACKAGE_CONTACT "${ZERLO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "conic section plotter from the DOS era, pixel for pixel")
set(CPACK_PACKAGE_DESCRIPTION "\
Zerlo draws conic sections. You type the six coefficients of the general
second-degree equation in x and y; Zerlo names the curve in Italian and traces
it on a fixed pair of axes, then draws the next curve over the same picture.

It is a DOS-era program rebuilt bit for bit and pixel for pixel: the same
640 x 200, 16-colour screen with its 80 x 25 text grid, the same help screen,
number format and run-time error messages, and the same 80-bit x87 arithmetic,
in software where the processor has none. It runs in a window (SDL2, loaded
only when a window opens), in the text terminal, or headless from a keystroke
script, saving PNG pictures and the text of the screen.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(ZERLO_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZERLO_HOMEPAGE}")
endif()
# Depends from the libraries the program links; SDL2 is opened with dlopen
# (frontends/window/sdl_library.cpp: libSDL2-2.0.so.0), which dpkg-shlibdeps cannot see:
# the package that ships that soname is recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libsdl2-2.0-0)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_OBJCOPY "${CMAKE_OBJCOPY}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/ZerloPackageStrip.cmake")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
include(CPack)
