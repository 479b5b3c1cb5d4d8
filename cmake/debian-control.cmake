# Run by cpack after it has written the packages of a generator. For the
# Debian packages it writes what CPack cannot into each control file, the
# Multi-Arch field (CPACK_BST_MULTIARCH: package=value), and leaves out the
# postinst and postrm scripts that CPack adds to a package with a library
# under /usr/lib to run ldconfig: the package's ldconfig trigger does that,
# as Debian asks. dpkg-deb then builds the package again, its files owned by
# root and stamped with SOURCE_DATE_EPOCH at the latest.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/control-fields)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${DPKG_DEB} --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX MATCH "(^|\n)Package: ([^\n]+)" _ "${control}")
  set(package ${CMAKE_MATCH_2})
  set(multiarch ${CPACK_BST_MULTIARCH})
  list(FILTER multiarch INCLUDE REGEX "^${package}=")
  if(NOT multiarch)
    message(FATAL_ERROR "no Multi-Arch value for ${package}")
  endif()
  string(REGEX REPLACE "^[^=]+=" "" multiarch "${multiarch}")
  string(REGEX REPLACE "(^|\n)(Architecture: [^\n]+\n)" "\\1\\2Multi-Arch: ${multiarch}\n" control "${control}")
  file(WRITE ${tree}/DEBIAN/control "${control}")
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group --build ${tree} ${deb}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
