# Packages of what `cmake --install` installs. Configure a Release build with
# prefix /usr (preset `package`), then in its folder `cpack -G DEB` writes
# the Debian packages, one per install component:
#   bst             the program and its manual page (Runtime)
#   libbsttreeN     libbsttree.so.N, in a shared build (Library)
#   libbsttree-dev  header, static library, .so link, CMake and pkg-config
#                   files (Development)
# and `cpack -G TGZ` one archive of everything a plain install holds.
set(CPACK_PACKAGE_NAME bst)
set(CPACK_PACKAGE_VENDOR "the bst authors")
set(BST_PACKAGE_MAINTAINER "bst maintainers <maintainers@bst.example>" CACHE STRING
    "Maintainer of the packages: a name and an e-mail address")
set(CPACK_PACKAGE_CONTACT "${BST_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "") # each package's is the first line of its description
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(library_package libbsttree${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME bst)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "print fifteen integers in increasing and decreasing order
bst reads fifteen integers from standard input and prints them in
increasing and then in decreasing order, using a binary search tree.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${library_package})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_MULTIARCH same)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON) # for the one package with a library in it
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "binary search trees of integers (shared library)
libbsttree is a small library of unbalanced binary search trees of signed
integers with a C interface, usable from C and C++.

This package holds the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libbsttree-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_MULTIARCH same)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "binary search trees of integers (development files)
libbsttree is a small library of unbalanced binary search trees of signed
integers with a C interface, usable from C and C++.

This package holds the header, the static library, and the CMake and
pkg-config files.")

set(CPACK_COMPONENTS_ALL Development)
if(bst_tree_type STREQUAL "SHARED_LIBRARY")
  list(APPEND CPACK_COMPONENTS_ALL Library)
  set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Library)
  set(CPACK_COMPONENT_RUNTIME_DEPENDS Library)
  # dpkg-shlibdeps is to find the library that bst needs in the build folder;
  # the dependency on its package comes from the line above.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
  file(WRITE ${PROJECT_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/triggers)
endif()
if(TARGET bst_program)
  list(APPEND CPACK_COMPONENTS_ALL Runtime)
endif()

# Each package's own /usr/share/doc folder, the license as a machine-readable
# copyright file and the Debian change log, and what lintian is to overlook
# in it, with the reasons. They are installed only with their component,
# which is what cpack asks for, not by a plain install.
set(BST_RELEASE_DATE "Mon, 21 Dec 2026 00:00:00 +0000") # the date of this version
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright \\(c\\) ")
string(REGEX REPLACE "^Copyright \\(c\\) " "" BST_COPYRIGHT "${copyright}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(FIND "${license}" "Permission" terms) # the terms follow the copyright line
string(SUBSTRING "${license}" ${terms} -1 license)
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " BST_LICENSE_TERMS " ${license}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-copyright.in debian/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-changelog.in debian/changelog @ONLY)
if(BST_INSTALL AND BST_GZIP)
  bst_gzip(${PROJECT_BINARY_DIR}/debian/changelog ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
  add_custom_target(bst_debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
  foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER ${component} upper)
    set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
    install(FILES ${PROJECT_BINARY_DIR}/debian/copyright
                  ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
      COMPONENT ${component} EXCLUDE_FROM_ALL)
    set(overrides "\
# These packages are built from the project's own tree, not uploaded to
# Debian: there is no request-for-packaging bug for the change log to close.
${package}: initial-upload-closes-no-bugs\n")
    if(component STREQUAL "Library")
      string(APPEND overrides "\
# CPack adds postinst and postrm scripts that run ldconfig to any package
# with a library under /usr/lib, and cannot be told not to. The package
# also activates the ldconfig trigger, which is what Debian asks for.
${package}: maintscript-calls-ldconfig [postinst]
${package}: maintscript-calls-ldconfig [postrm]\n")
    endif()
    file(WRITE ${PROJECT_BINARY_DIR}/debian/${package}.overrides "${overrides}")
    install(FILES ${PROJECT_BINARY_DIR}/debian/${package}.overrides
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${package}
      COMPONENT ${component} EXCLUDE_FROM_ALL)
  endforeach()
endif()

include(CPack)
