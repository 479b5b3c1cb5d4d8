# The CMake package of the tree library: find_package(bst) defines the
# imported target bst::tree.
#
# A prefix may hold the static library, the shared one, or both. Left
# unset, BST_SHARED_LIBS takes the shared library where it is installed, as
# the linker and pkg-config do, and the static one otherwise; set to true it
# asks for the shared library and to false for the static one, and the
# package is not found when that kind is not installed. One project links
# one kind: asking for the other kind than an earlier find_package(bst) of
# the same project took stops with an error.
#
# The one component is `tree`; asking for any other fails.
foreach(component IN LISTS bst_FIND_COMPONENTS)
  if(component STREQUAL "tree")
    set(bst_tree_FOUND TRUE)
  else()
    set(bst_${component}_FOUND FALSE)
    if(bst_FIND_REQUIRED_${component})
      set(bst_FOUND FALSE)
      set(bst_NOT_FOUND_MESSAGE "bst has no component \"${component}\"; its one component is tree")
      return()
    endif()
  endif()
endforeach()

set(_bst_shared ${CMAKE_CURRENT_LIST_DIR}/bst-shared-targets.cmake)
set(_bst_static ${CMAKE_CURRENT_LIST_DIR}/bst-static-targets.cmake)
if(NOT DEFINED BST_SHARED_LIBS)
  set(_bst_kinds shared static)
elseif(BST_SHARED_LIBS)
  set(_bst_kinds shared)
else()
  set(_bst_kinds static)
endif()

get_property(_bst_taken GLOBAL PROPERTY _bst_kind)
if(_bst_taken)
  if(NOT _bst_taken IN_LIST _bst_kinds)
    message(FATAL_ERROR "find_package(bst): BST_SHARED_LIBS=${BST_SHARED_LIBS} asks for the ${_bst_kinds} "
      "library, but an earlier find_package(bst) of this project took the ${_bst_taken} one; "
      "a project links one kind")
  endif()
  set(_bst_kinds ${_bst_taken})
endif()

foreach(_bst_kind IN LISTS _bst_kinds)
  if(EXISTS ${_bst_${_bst_kind}})
    include(${_bst_${_bst_kind}})
    set_property(GLOBAL PROPERTY _bst_kind ${_bst_kind})
    break()
  endif()
endforeach()
if(NOT TARGET bst::tree)
  list(JOIN _bst_kinds " or " _bst_kinds)
  set(bst_FOUND FALSE)
  set(bst_NOT_FOUND_MESSAGE "no ${_bst_kinds} library of bst is installed in ${CMAKE_CURRENT_LIST_DIR}")
endif()
unset(_bst_kind)
unset(_bst_kinds)
unset(_bst_taken)
unset(_bst_shared)
unset(_bst_static)
