# Read by cpack once for each generator, before it installs anything.
# The Debian packages come from the one build that gives the whole set; the
# install rules read BST_DEBIAN_PACKAGE to put the Debian documents in place
# of the plain license; every file is stamped with SOURCE_DATE_EPOCH, the
# date of this version unless it is set already.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_BST_RELEASE_EPOCH})
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
  if(DEFINED CPACK_BST_DEBIAN_REFUSAL)
    message(FATAL_ERROR "${CPACK_BST_DEBIAN_REFUSAL}")
  endif()
  set(ENV{BST_DEBIAN_PACKAGE} 1)
else()
  unset(ENV{BST_DEBIAN_PACKAGE})
endif()
