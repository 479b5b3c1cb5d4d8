# Packages of what `cmake --install` installs: `cpack -G DEB` writes a Debian
# package, `cpack -G TGZ` the same files as an archive. Run cpack in a
# Release build folder.
set(CPACK_PACKAGE_NAME bst)
set(CPACK_PACKAGE_VENDOR "the bst authors")
set(CPACK_PACKAGE_CONTACT "the bst authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "bst reads fifteen integers and prints them in increasing and
then in decreasing order. It is built on libbsttree, a small library of
unbalanced binary search trees of signed integers with a C and C++ interface;
the package holds it too, with its header and its CMake and pkg-config files.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
