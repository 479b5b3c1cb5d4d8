# Packages of what `cmake --install` installs. In the folder of the preset
# `package` (a shared Release build with prefix /usr and Debian's flags),
# `cpack -G DEB` writes the Debian packages, one per install component:
#   bst             the program and its manual page (Runtime)
#   libbsttreeN     libbsttree.so.N, its shlibs and symbols files (Library)
#   libbsttree-dev  header, static library, .so link, CMake and pkg-config
#                   files (Development)
# Any other build refuses to write them. `cpack -G TGZ` writes one archive
# of everything a plain install holds, from any build.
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
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-project.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian-control.cmake)

# The date of this version: the Debian change log's, and the time stamp of
# every file in the packages unless SOURCE_DATE_EPOCH says otherwise, so that
# two builds of one tree give the same packages.
set(CPACK_BST_RELEASE_EPOCH 1797811200) # 2026-12-21 00:00:00 UTC
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_BST_RELEASE_EPOCH})
string(TIMESTAMP BST_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")

# The one set of packages needs the shared library, the program and the
# install rules, under /usr.
if(NOT bst_tree_type STREQUAL "SHARED_LIBRARY" OR NOT TARGET bst_program OR NOT BST_INSTALL
   OR NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR NOT BST_GZIP)
  set(CPACK_BST_DEBIAN_REFUSAL "cpack -G DEB: configure with the preset package for the Debian packages")
endif()

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SOURCE ${PROJECT_NAME})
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
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON) # for the one package with a library in it
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "binary search trees of integers (shared library)
libbsttree is a small library of unbalanced binary search trees of signed
integers with a C interface, usable from C and C++.

This package holds the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libbsttree-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "binary search trees of integers (development files)
libbsttree is a small library of unbalanced binary search trees of signed
integers with a C interface, usable from C and C++.

This package holds the header, the static library, and the CMake and
pkg-config files.")

# CPack has no variable for Multi-Arch; debian-control.cmake writes it into
# each package's control file: the library and its development files of
# several architectures install side by side, and bst of any architecture
# serves them all.
set(CPACK_BST_MULTIARCH bst=foreign ${library_package}=same libbsttree-dev=same)

set(CPACK_COMPONENTS_ALL Development)
if(bst_tree_type STREQUAL "SHARED_LIBRARY")
  list(APPEND CPACK_COMPONENTS_ALL Library)
  set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Library)
  set(CPACK_COMPONENT_RUNTIME_DEPENDS Library)
  # dpkg-shlibdeps is to find the library that bst needs in the build folder;
  # the dependency on its package comes from the line above.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
  # The symbols file lists every export with the version that brought it
  # (cmake/libbsttree.symbols, from which the version script is made too),
  # and the ldconfig trigger refreshes the cache of the dynamic loader.
  configure_file(${CMAKE_CURRENT_LIST_DIR}/libbsttree.symbols debian/symbols COPYONLY)
  file(WRITE ${PROJECT_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
      ${PROJECT_BINARY_DIR}/debian/symbols ${PROJECT_BINARY_DIR}/debian/triggers)
endif()
if(TARGET bst_program)
  list(APPEND CPACK_COMPONENTS_ALL Runtime)
endif()

# Each package's own /usr/share/doc folder, the license as a machine-readable
# copyright file and the Debian change log, and what lintian is to overlook
# in it, with the reasons. Only cpack -G DEB installs them, in place of the
# license that a plain install puts under share/doc/bst.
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
    file(WRITE ${PROJECT_BINARY_DIR}/debian/${package}.overrides "\
# These packages are built from the project's own tree, not uploaded to
# Debian: there is no request-for-packaging bug for the change log to close.
${package}: initial-upload-closes-no-bugs\n")
    set(debian ${PROJECT_BINARY_DIR}/debian)
    # Stripped as Debian strips them: no compiler's note, no debug sections
    # in the static library, its members stamped deterministically.
    set(strip "")
    if(component STREQUAL "Runtime")
      set(strip "--strip-unneeded ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:bst_program>")
    elseif(component STREQUAL "Library")
      set(strip "--strip-unneeded ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:bst_tree>")
    elseif(TARGET bst_tree_static)
      set(strip "--strip-debug --enable-deterministic-archives \
${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:bst_tree_static>")
    endif()
    install(CODE "if(DEFINED ENV{BST_DEBIAN_PACKAGE})
  separate_arguments(strip UNIX_COMMAND \"${strip}\")
  list(TRANSFORM strip PREPEND \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\" REGEX \"^[^-]\")
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note \${strip}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}\"
       TYPE FILE FILES \"${debian}/copyright\" \"${debian}/changelog.Debian.gz\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides\"
       TYPE FILE FILES \"${debian}/${package}.overrides\" RENAME ${package})
endif()" COMPONENT ${component})
  endforeach()
endif()

include(CPack)
