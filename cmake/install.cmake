# What `cmake --install` puts under the prefix, in the components that the
# Debian packages follow:
#   Runtime      the bst program (BST_PROGRAM_NAME) and its manual page
#   Library      libbsttree.so.2, in a shared build (or libbsttree.so.1 at
#                1.1.1 and the library of its short names, BST_LIBBSTTREE1)
#   Development  the headers (tree.h, tree.hpp), the static library, the
#                libbsttree.so link of a shared build, the CMake package
#                (bst::tree), bst.pc, the library's manual pages (section
#                3), and docs/library.md and the example programs under the
#                documentation folder
# and, with each of them, the license under the documentation folder. The
# Debian packages carry it in their copyright files instead, with the other
# files that only packages have (see packaging.cmake).
set(bst_cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/bst)

# A folder as install(CODE) names it: under the prefix of the install.
function(bst_install_path var dir)
  if(IS_ABSOLUTE "${dir}")
    set(${var} "${dir}" PARENT_SCOPE)
  else()
    set(${var} "\${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# Manual pages and documents go in gzipped, where gzip is found.
find_program(BST_GZIP gzip)
mark_as_advanced(BST_GZIP)
function(bst_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}.tmp
    COMMAND ${BST_GZIP} -9nf ${output}.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${output}.tmp.gz ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

bst_install_path(docdir ${CMAKE_INSTALL_DOCDIR})
# libbsttree.so.1 at 1.1.1 (BST_LIBBSTTREE1) installs that library, the one
# of the short names it needs and the license, as the component Library;
# the development files are 2.x's.
if(BST_LIBBSTTREE1)
  install(TARGETS bst_tree bst_tree_short LIBRARY COMPONENT Library NAMELINK_SKIP)
  install(CODE "if(NOT DEFINED ENV{BST_DEBIAN_PACKAGE})
  file(INSTALL DESTINATION \"${docdir}\" TYPE FILE FILES \"${PROJECT_SOURCE_DIR}/LICENSE\")
endif()" COMPONENT Library)
  return()
endif()

# A static and a shared build may be installed into one prefix: each kind
# has its own file of imported targets, and bstConfig.cmake picks one.
if(bst_tree_type STREQUAL "SHARED_LIBRARY")
  install(TARGETS bst_tree EXPORT bstSharedTargets
    LIBRARY COMPONENT Library NAMELINK_COMPONENT Development
    RUNTIME COMPONENT Library
    ARCHIVE COMPONENT Development)
  install(EXPORT bstSharedTargets NAMESPACE bst:: FILE bst-shared-targets.cmake
    DESTINATION ${bst_cmakedir} COMPONENT Development)
  set(bst_static bst_tree_static)
else()
  set(bst_static bst_tree)
endif()
install(FILES src/tree.h src/tree.hpp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/bst COMPONENT Development)
install(TARGETS ${bst_static} EXPORT bstStaticTargets ARCHIVE COMPONENT Development)
install(EXPORT bstStaticTargets NAMESPACE bst:: FILE bst-static-targets.cmake
  DESTINATION ${bst_cmakedir} COMPONENT Development)
configure_file(${CMAKE_CURRENT_LIST_DIR}/bstConfigVersion.cmake.in bstConfigVersion.cmake @ONLY)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/bstConfig.cmake ${PROJECT_BINARY_DIR}/bstConfigVersion.cmake
  DESTINATION ${bst_cmakedir} COMPONENT Development)

# bst.pc is picked at install time, for the prefix the files go to, which
# `cmake --install --prefix` may change. Under /usr it names the system's
# folders as they are, which pkg-config then leaves out of the flags it
# prints. Under any other prefix it names them relative to its own place,
# so that it stays right wherever the files are installed or moved.
file(RELATIVE_PATH BST_PC_LIBDIR /${CMAKE_INSTALL_PREFIX} /${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH BST_PC_INCLUDEDIR /${CMAKE_INSTALL_PREFIX} /${CMAKE_INSTALL_FULL_INCLUDEDIR})
file(RELATIVE_PATH up /${BST_PC_LIBDIR}/pkgconfig /)
foreach(kind system relocatable)
  if(kind STREQUAL "system")
    set(BST_PC_PREFIX /usr)
  else()
    set(BST_PC_PREFIX "\${pcfiledir}/${up}")
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/bst.pc.in pkgconfig/${kind}/bst.pc @ONLY)
endforeach()
bst_install_path(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
install(CODE "set(kind relocatable)
if(CMAKE_INSTALL_PREFIX MATCHES \"^/usr/?$\")
  set(kind system)
endif()
file(INSTALL DESTINATION \"${pcdir}\" TYPE FILE FILES \"${PROJECT_BINARY_DIR}/pkgconfig/\${kind}/bst.pc\")"
  COMPONENT Development)

# cpack -G DEB sets BST_DEBIAN_PACKAGE in its environment (cmake/cpack-project.cmake).
foreach(component Runtime Library Development)
  install(CODE "if(NOT DEFINED ENV{BST_DEBIAN_PACKAGE})
  file(INSTALL DESTINATION \"${docdir}\" TYPE FILE FILES \"${PROJECT_SOURCE_DIR}/LICENSE\")
endif()" COMPONENT ${component})
endforeach()
# With the development files, the guide to the library and the example
# programs, which the Debian package puts in its own folder instead.
set(BST_GUIDE ${PROJECT_SOURCE_DIR}/docs/library.md)
# The examples' input too, which docs/library.md runs them on.
set(BST_EXAMPLES "\"${PROJECT_SOURCE_DIR}/examples/nearest.c\" \"${PROJECT_SOURCE_DIR}/examples/range.cpp\"
    \"${PROJECT_SOURCE_DIR}/examples/readings.txt\"")
install(CODE "if(NOT DEFINED ENV{BST_DEBIAN_PACKAGE})
  file(INSTALL DESTINATION \"${docdir}\" TYPE FILE FILES \"${BST_GUIDE}\")
  file(INSTALL DESTINATION \"${docdir}/examples\" TYPE FILE FILES ${BST_EXAMPLES})
endif()" COMPONENT Development)


if(TARGET bst_program)
  install(TARGETS bst_program RUNTIME COMPONENT Runtime)
  # The manual page, under the program's name: its title, name and synopsis
  # and the commands it shows name the program as installed (what the
  # program writes keeps its "bst:").
  file(READ ${PROJECT_SOURCE_DIR}/docs/bst.1 page)
  string(TOUPPER ${BST_PROGRAM_NAME} title)
  string(REGEX REPLACE "^\\.TH BST " ".TH ${title} " page "${page}")
  foreach(name "\nbst \\-" "\n.B bst\n" "| bst\"" "| bst ")
    string(REPLACE "bst" "${BST_PROGRAM_NAME}" as_installed "${name}")
    string(REPLACE "${name}" "${as_installed}" page "${page}")
  endforeach()
  set(man1 ${PROJECT_BINARY_DIR}/man/man1/${BST_PROGRAM_NAME}.1)
  file(WRITE ${man1}.new "${page}")
  file(COPY_FILE ${man1}.new ${man1} ONLY_IF_DIFFERENT)
  file(REMOVE ${man1}.new)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/bst.1)
  if(BST_GZIP)
    bst_gzip(${man1} ${man1}.gz)
    add_custom_target(bst_manual ALL DEPENDS ${man1}.gz)
    install(FILES ${man1}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
  else()
    install(FILES ${man1} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
  endif()
endif()

# The library's manual pages, written from tree.h (cmake/manpages.cmake).
if(BST_GZIP)
  set(bst_man3_installed "")
  foreach(page IN LISTS bst_man3_pages)
    bst_gzip(${page} ${page}.gz)
    list(APPEND bst_man3_installed ${page}.gz)
  endforeach()
  add_custom_target(bst_man3 ALL DEPENDS ${bst_man3_installed})
else()
  set(bst_man3_installed ${bst_man3_pages})
endif()
install(FILES ${bst_man3_installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT Development)
