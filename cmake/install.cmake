# What `cmake --install` puts under the prefix: the library and its header,
# the CMake package (bst::tree), bst.pc for pkg-config, the license and,
# when it is built, the bst program with its manual page.
include(CMakePackageConfigHelpers)

install(TARGETS bst_tree EXPORT bstTargets
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/bst)
install(EXPORT bstTargets NAMESPACE bst:: FILE bstConfig.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/bst)
write_basic_package_version_file(bstConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/bstConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/bst)

# bst.pc names its folders relative to its own place, so that it stays right
# under whatever prefix the files are installed or unpacked.
file(RELATIVE_PATH BST_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" BST_PC_PREFIX "${BST_PC_PREFIX}")
file(RELATIVE_PATH BST_PC_LIBDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH BST_PC_INCLUDEDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
# A static link also needs the C++ runtime: what the C++ compiler links
# beyond what the C compiler does.
set(runtime ${CMAKE_CXX_IMPLICIT_LINK_LIBRARIES})
list(REMOVE_ITEM runtime ${CMAKE_C_IMPLICIT_LINK_LIBRARIES})
list(TRANSFORM runtime PREPEND -l)
list(JOIN runtime " " BST_PC_LIBS_PRIVATE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/bst.pc.in bst.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/bst.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(TARGET bst)
  install(TARGETS bst)
  install(FILES docs/bst.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
