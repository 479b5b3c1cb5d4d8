# Run by cpack after it has written the packages of a generator. For the
# Debian packages, the -dbgsym ones included, it writes what CPack cannot
# into each control file, the Multi-Arch field (CPACK_BST_MULTIARCH:
# package=value; a -dbgsym package is Multi-Arch: same when its package is,
# and has no field otherwise, as dh_gencontrol writes them), and leaves out
# the postinst and postrm scripts that CPack adds to a package with a
# library under /usr/lib to run ldconfig: the package's ldconfig trigger
# does that, as Debian asks. A -dbgsym package gets its documents from its
# package's, through a link of its /usr/share/doc folder, as dh_strip makes
# it. Whatever the umask of the build, folders are made 0755, programs (in
# a bin folder) 0755 and every other file 0644, as dh_fixperms leaves them,
# md5sums lists each file by its path in the package (CPack's for a
# -dbgsym package names the files where it built them), and Installed-Size
# is counted again, from the files. dpkg-deb then
# builds the package again, its files owned by root and stamped with
# SOURCE_DATE_EPOCH at the latest.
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
  string(REGEX REPLACE "-dbgsym$" "" of ${package})
  set(multiarch ${CPACK_BST_MULTIARCH})
  list(FILTER multiarch INCLUDE REGEX "^${of}=")
  if(NOT multiarch)
    message(FATAL_ERROR "no Multi-Arch value for ${of}")
  endif()
  string(REGEX REPLACE "^[^=]+=" "" multiarch "${multiarch}")
  if(of STREQUAL package OR multiarch STREQUAL "same")
    string(REGEX REPLACE "(^|\n)(Architecture: [^\n]+\n)" "\\1\\2Multi-Arch: ${multiarch}\n" control "${control}")
  endif()
  file(WRITE ${tree}/DEBIAN/control "${control}")
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  if(NOT of STREQUAL package)
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
    file(CREATE_LINK ${of} ${tree}/usr/share/doc/${package} SYMBOLIC)
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
  list(SORT files)
  file(CHMOD ${tree} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                 WORLD_READ WORLD_EXECUTE)
  set(md5sums "")
  set(kib 1) # the package's top folder
  foreach(file IN LISTS files)
    if(file MATCHES "^DEBIAN/(control|md5sums)$")
    elseif(IS_SYMLINK ${tree}/${file})
      file(READ_SYMLINK ${tree}/${file} target)
      string(LENGTH "${target}" size)
      math(EXPR kib "${kib} + (${size} + 1023) / 1024")
    elseif(IS_DIRECTORY ${tree}/${file})
      math(EXPR kib "${kib} + 1")
    else()
      if(NOT file MATCHES "^DEBIAN/")
        file(MD5 ${tree}/${file} md5)
        string(APPEND md5sums "${md5}  ${file}\n")
      endif()
      file(SIZE ${tree}/${file} size)
      math(EXPR kib "${kib} + (${size} + 1023) / 1024")
    endif()
    if(IS_SYMLINK ${tree}/${file})
      continue()
    elseif(IS_DIRECTORY ${tree}/${file} OR file MATCHES "^(usr/)?(s?bin|games|libexec)/[^/]+$")
      set(x GROUP_EXECUTE OWNER_EXECUTE WORLD_EXECUTE)
    else()
      set(x "")
    endif()
    file(CHMOD ${tree}/${file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ ${x})
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${md5sums}")
  # Installed-Size as dpkg-gencontrol counts it: each file and link in KiB
  # rounded up, one for each folder, and so the control files but control
  # and md5sums (CPack's counted what the install stripped away too).
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "(^|\n)Installed-Size: [0-9]+\n" "\\1Installed-Size: ${kib}\n" control "${control}")
  file(WRITE ${tree}/DEBIAN/control "${control}")
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group --build ${tree} ${deb}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
