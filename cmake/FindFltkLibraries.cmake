# Finds FLTK 1.3 with its GL and image libraries and offers them as the
# target Fltk::Fltk.
#
# CMake's own FindFLTK reads Debian's FLTKConfig.cmake, which declares the
# `fluid` program as an imported target and fails when the separate `fluid`
# package is not installed. We need only the headers and libraries, so we
# look for those directly, with fltk-config's answers as hints.
find_program(FLTK_CONFIG_EXECUTABLE fltk-config)
if(FLTK_CONFIG_EXECUTABLE)
  execute_process(COMMAND ${FLTK_CONFIG_EXECUTABLE} --includedir
    OUTPUT_VARIABLE FLTK_CONFIG_INCLUDE_DIR OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
find_path(FLTK_INCLUDE_DIR FL/Fl.H HINTS ${FLTK_CONFIG_INCLUDE_DIR})
find_library(FLTK_BASE_LIBRARY NAMES fltk)
find_library(FLTK_GL_LIBRARY NAMES fltk_gl)
find_library(FLTK_IMAGES_LIBRARY NAMES fltk_images)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(FltkLibraries REQUIRED_VARS
  FLTK_BASE_LIBRARY FLTK_GL_LIBRARY FLTK_IMAGES_LIBRARY FLTK_INCLUDE_DIR)
if(FltkLibraries_FOUND AND NOT TARGET Fltk::Fltk)
  add_library(Fltk::Fltk INTERFACE IMPORTED)
  set_target_properties(Fltk::Fltk PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${FLTK_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${FLTK_IMAGES_LIBRARY};${FLTK_GL_LIBRARY};${FLTK_BASE_LIBRARY}")
endif()
