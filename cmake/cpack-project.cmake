# Read by cpack once for each generator, before it installs anything.
# The Debian packages come from the one build that gives the whole set; the
# install rules read BST_DEBIAN_PACKAGE to put the Debian documents in place
# of the plain license, and BST_DEBIAN_STRIP to strip as dh_strip does:
#   dbgsym  the debug information goes into -dbgsym packages (the default)
#   full    stripped, no -dbgsym package (DEB_BUILD_OPTIONS=noautodbgsym)
#   none    nothing stripped, no -dbgsym package (DEB_BUILD_OPTIONS=nostrip)
# Every file is stamped with SOURCE_DATE_EPOCH, the date of this version
# unless it is set already.
if(CPACK_SOURCE_INSTALLED_DIRECTORIES OR CPACK_INSTALLED_DIRECTORIES)
  message(FATAL_ERROR "package_source: the source tarball is the target dist, from git \
(cmake --build <build folder> --target dist)")
endif()
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_BST_RELEASE_EPOCH})
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
  if(DEFINED CPACK_BST_DEBIAN_REFUSAL)
    message(FATAL_ERROR "${CPACK_BST_DEBIAN_REFUSAL}")
  endif()
  set(ENV{BST_DEBIAN_PACKAGE} 1)
  set(CPACK_STRIP_FILES OFF)
  set(options " $ENV{DEB_BUILD_OPTIONS} ")
  string(REPLACE "," " " options "${options}")
  if(options MATCHES " nostrip ")
    set(ENV{BST_DEBIAN_STRIP} none)
  elseif(options MATCHES " (noautodbgsym|noddebs) ")
    set(ENV{BST_DEBIAN_STRIP} full)
  else()
    set(ENV{BST_DEBIAN_STRIP} dbgsym)
  endif()
  if(NOT "$ENV{BST_DEBIAN_STRIP}" STREQUAL "dbgsym")
    set(CPACK_DEBIAN_DEBUGINFO_PACKAGE OFF)
  endif()
else()
  unset(ENV{BST_DEBIAN_PACKAGE})
endif()
