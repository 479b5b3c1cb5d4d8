# Packages of what `cmake --install` installs. In the folder of the preset
# `package` (a shared Release build with prefix /usr and Debian's flags),
# `cpack -G DEB` writes the Debian packages, one per install component:
#   bst             the program and its manual page (Runtime)
#   libbsttreeN     libbsttree.so.N, its shlibs and symbols files (Library)
#   libbsttree-dev  header, static library, .so link, CMake and pkg-config
#                   files (Development)
# In the folder of the preset `libbsttree1` (the same, with BST_LIBBSTTREE1),
# it writes one package, libbsttree1 at 1.1.1: libbsttree.so.1 and the
# library of the short names it needs. Any other build refuses to write
# them. `cpack -G TGZ` writes one archive of everything a plain install
# holds, from any build.
set(CPACK_PACKAGE_NAME bst)
set(CPACK_PACKAGE_VENDOR "the bst authors")
set(BST_PACKAGE_MAINTAINER "bst maintainers <maintainers@bst.example>" CACHE STRING
    "Maintainer of the packages: a name and an e-mail address")
set(CPACK_PACKAGE_CONTACT "${BST_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "") # each package's is the first line of its description
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PACKAGE_VERSION ${BST_LIBRARY_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${BST_LIBRARY_VERSION}-${CMAKE_SYSTEM_NAME})
# The archive's programs and libraries are stripped; the Debian packages'
# are stripped as dh_strip strips them (below), their debug information
# going into -dbgsym packages.
set(CPACK_STRIP_FILES ON) # cpack-project.cmake: OFF for the Debian packages
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-project.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian-control.cmake)

# The date of this version: the Debian change log's, and the time stamp of
# every file in the packages unless SOURCE_DATE_EPOCH says otherwise, so that
# two builds of one tree give the same packages.
set(CPACK_BST_RELEASE_EPOCH 1798848000) # 2027-01-02 00:00:00 UTC
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_BST_RELEASE_EPOCH})
string(TIMESTAMP BST_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")

# Only the preset package (libbsttree1, for BST_LIBBSTTREE1) writes Debian packages, of the compiler's target
# architecture (cmake/debian-build.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/debian-build.cmake)
bst_debian_refusal(CPACK_BST_DEBIAN_REFUSAL)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SOURCE ${PROJECT_NAME})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# A -dbgsym package beside each package with a program or a library, with
# their debug information under /usr/lib/debug/.build-id, split off by the
# tools of the build's own binutils.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_OBJCOPY_EXECUTABLE ${CMAKE_OBJCOPY})
set(CPACK_READELF_EXECUTABLE ${CMAKE_READELF})

set(library_package libbsttree${BST_LIBRARY_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME bst)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "print fifteen integers in increasing and decreasing order
${BST_PROGRAM_NAME} reads fifteen integers from standard input and prints them in
increasing and then in decreasing order, using a binary search tree.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${library_package})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON) # for the one package with a library in it
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "binary search trees of integers (shared library)
libbsttree is a small library of unbalanced binary search trees of signed
integers with a C interface, usable from C and C++.

This package holds the shared library.")
if(BST_LIBBSTTREE1)
  set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "binary search trees of integers (shared library of 1.x)
libbsttree is a small library of unbalanced binary search trees of signed
integers with a C interface, usable from C and C++.

This package holds libbsttree.so.1, for the programs built on 1.0 and 1.1:
the operations of 1.1.0, and the short names of 1.0.0 (incr, swap,
reverse_tree, test and count_child) that 1.1.0 had lost.")
endif()

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libbsttree-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "binary search trees of integers (development files)
libbsttree is a small library of unbalanced binary search trees of signed
integers with a C interface, usable from C and C++.

This package holds the header, the static library, the CMake and
pkg-config files, the manual pages of the library's operations, a guide to
the library and two example programs.")

# CPack has no variable for Multi-Arch; debian-control.cmake writes it into
# each package's control file: the library and its development files of
# several architectures install side by side, and bst of any architecture
# serves them all.
set(CPACK_BST_MULTIARCH bst=foreign ${library_package}=same libbsttree-dev=same)

if(BST_LIBBSTTREE1)
  set(CPACK_COMPONENTS_ALL Library)
else()
  set(CPACK_COMPONENTS_ALL Development)
endif()
if(BST_LIBBSTTREE1)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
  configure_file(${BST_SYMBOLS} debian/symbols COPYONLY)
  file(WRITE ${PROJECT_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
      ${PROJECT_BINARY_DIR}/debian/symbols ${PROJECT_BINARY_DIR}/debian/triggers)
elseif(bst_tree_type STREQUAL "SHARED_LIBRARY")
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

# Each package's own /usr/share/doc folder: the license as a machine-readable
# copyright file, the Debian change log, and NEWS.md as the upstream one;
# bst's has NEWS.Debian too. Only cpack -G DEB installs them, in place of
# the license that a plain install puts under share/doc/bst.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright \\(c\\) ")
string(REGEX REPLACE "^Copyright \\(c\\) " "" BST_COPYRIGHT "${copyright}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(FIND "${license}" "Permission" terms) # the terms follow the copyright line
string(SUBSTRING "${license}" ${terms} -1 license)
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " BST_LICENSE_TERMS " ${license}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-copyright.in debian/copyright @ONLY)
if(BST_LIBBSTTREE1)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-changelog-libbsttree1.in debian/changelog @ONLY)
else()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-changelog.in debian/changelog @ONLY)
endif()
# What apt-listchanges shows on an upgrade of bst: the program's new name.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-news.in debian/NEWS.Debian @ONLY)
if(BST_INSTALL AND BST_GZIP)
  # Debian compresses documents of more than 4 kB, and every change log;
  # NEWS.md is the upstream change log, changelog.gz in each package.
  set(debian_documents changelog.Debian.gz changelog.gz)
  bst_gzip(${PROJECT_BINARY_DIR}/debian/changelog ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
  bst_gzip(${PROJECT_SOURCE_DIR}/NEWS.md ${PROJECT_BINARY_DIR}/debian/changelog.gz)
  if(NOT BST_LIBBSTTREE1)
    list(APPEND debian_documents NEWS.Debian.gz library.md.gz)
    bst_gzip(${PROJECT_BINARY_DIR}/debian/NEWS.Debian ${PROJECT_BINARY_DIR}/debian/NEWS.Debian.gz)
    bst_gzip(${BST_GUIDE} ${PROJECT_BINARY_DIR}/debian/library.md.gz)
  endif()
  list(TRANSFORM debian_documents PREPEND ${PROJECT_BINARY_DIR}/debian/)
  add_custom_target(bst_debian_documents ALL DEPENDS ${debian_documents})
  foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER ${component} upper)
    set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
    set(debian ${PROJECT_BINARY_DIR}/debian)
    # Stripped as dh_strip strips them, unless DEB_BUILD_OPTIONS has nostrip
    # (cpack-project.cmake says how in BST_DEBIAN_STRIP). The program and the
    # shared library lose .comment and .note here, and their symbols and
    # debug information once cpack has copied those into the -dbgsym package
    # (or here, with none). The static library keeps its symbols and loses
    # its debug sections, and from an LTO build the compiler's intermediate
    # code too, which names debug sections it no longer has: its objects are
    # fat (dpkg-buildflags gives -ffat-lto-objects with -flto), so their
    # machine code remains for every consumer.
    set(file "")
    set(split OFF)
    if(component STREQUAL "Runtime")
      set(file ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:bst_program>)
      set(strip "")
      set(split ON)
    elseif(component STREQUAL "Library")
      set(file ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:bst_tree>)
      if(TARGET bst_tree_short)
        list(APPEND file ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:bst_tree_short>)
      endif()
      set(strip --strip-unneeded)
      set(split ON)
    elseif(TARGET bst_tree_static)
      set(file ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:bst_tree_static>)
      set(strip --strip-debug --enable-deterministic-archives -R .gnu.lto_* -R .gnu.debuglto_*
                -N __gnu_lto_slim -N __gnu_lto_v1)
    endif()
    set(docs "")
    if(component STREQUAL "Runtime")
      set(docs "file(INSTALL DESTINATION \"\${docdir}\" TYPE FILE FILES \"${debian}/NEWS.Debian.gz\")")
    elseif(component STREQUAL "Development")
      set(docs "file(INSTALL DESTINATION \"\${docdir}\" TYPE FILE FILES \"${debian}/library.md.gz\")
  file(INSTALL DESTINATION \"\${docdir}/examples\" TYPE FILE FILES ${BST_EXAMPLES})")
    endif()
    install(CODE "if(DEFINED ENV{BST_DEBIAN_PACKAGE})
  set(how \"\$ENV{BST_DEBIAN_STRIP}\")
  set(split ${split})
  set(files \"${file}\")
  foreach(file IN LISTS files)
    if(file AND how STREQUAL \"dbgsym\" AND split)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\" COMMAND_ERROR_IS_FATAL ANY)
    elseif(file AND NOT how STREQUAL \"none\")
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note ${strip}
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()
  set(docdir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}\")
  file(INSTALL DESTINATION \"\${docdir}\" TYPE FILE FILES \"${debian}/copyright\" \"${debian}/changelog.Debian.gz\"
       \"${debian}/changelog.gz\")
  ${docs}
endif()" COMPONENT ${component})
  endforeach()
endif()

include(CPack)

# The upstream release tarball, from git (cmake/dist.cmake): CPack's
# package_source would pack the build folder and whatever else lies in the
# source folder, and refuses to (cmake/cpack-project.cmake).
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -D SOURCE_DIR=${PROJECT_SOURCE_DIR} -D VERSION=${PROJECT_VERSION}
          -D OUTPUT_DIR=${PROJECT_BINARY_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/dist.cmake
  COMMENT "Writing bst-${PROJECT_VERSION}.tar.gz and its SHA-256 sum from git" VERBATIM)
