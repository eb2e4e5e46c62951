# Finds libepoxy through pkg-config and offers it as the target Epoxy::Epoxy.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(PC_EPOXY QUIET epoxy)
endif()
find_path(EPOXY_INCLUDE_DIR epoxy/gl.h HINTS ${PC_EPOXY_INCLUDE_DIRS})
find_library(EPOXY_LIBRARY NAMES epoxy HINTS ${PC_EPOXY_LIBRARY_DIRS})
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Epoxy REQUIRED_VARS EPOXY_LIBRARY EPOXY_INCLUDE_DIR)
if(Epoxy_FOUND AND NOT TARGET Epoxy::Epoxy)
  add_library(Epoxy::Epoxy UNKNOWN IMPORTED)
  set_target_properties(Epoxy::Epoxy PROPERTIES
    IMPORTED_LOCATION "${EPOXY_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${EPOXY_INCLUDE_DIR}")
endif()
