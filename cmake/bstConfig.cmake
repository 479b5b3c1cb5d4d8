# The CMake package of the tree library: find_package(bst) defines the
# imported target bst::tree.
#
# A prefix may hold the static library, the shared one, or both. Setting
# BST_SHARED_LIBS to true asks for the shared library and to false for the
# static one, and the package is not found when that kind is not installed.
# Left unset, BUILD_SHARED_LIBS says which kind is preferred, and the other
# is taken when the preferred one is not installed.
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
if(DEFINED BST_SHARED_LIBS)
  if(BST_SHARED_LIBS)
    set(_bst_kinds shared)
  else()
    set(_bst_kinds static)
  endif()
elseif(BUILD_SHARED_LIBS)
  set(_bst_kinds shared static)
else()
  set(_bst_kinds static shared)
endif()

foreach(_bst_kind IN LISTS _bst_kinds)
  if(EXISTS ${_bst_${_bst_kind}})
    include(${_bst_${_bst_kind}})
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
unset(_bst_shared)
unset(_bst_static)
