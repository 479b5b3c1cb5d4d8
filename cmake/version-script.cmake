# The linker version script of the shared library, written from the list of
# exports (cmake/libbsttree.symbols): one version node per release that
# added exports, each inheriting the one before, and every other symbol
# local. A program linked with the library records the node of each symbol
# it uses, so that an older library, which lacks the node, refuses to start
# it rather than failing at the first call.
#   include(): bst_version_script(SYMBOLS OUTPUT)
#   script:    cmake -D SYMBOLS=... -D OUTPUT=... -P version-script.cmake
function(bst_version_script symbols output)
  file(STRINGS ${symbols} lines REGEX "^ bst_[a-z_]+@BST_[0-9.]+ ")
  set(nodes "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^ (bst_[a-z_]+)@(BST_[0-9.]+) " _ "${line}")
    list(APPEND nodes ${CMAKE_MATCH_2})
    list(APPEND names_${CMAKE_MATCH_2} ${CMAKE_MATCH_1})
  endforeach()
  if(NOT nodes)
    message(FATAL_ERROR "${symbols} lists no export as bst_name@BST_version")
  endif()
  list(REMOVE_DUPLICATES nodes)
  list(SORT nodes COMPARE NATURAL)
  set(script "")
  set(previous "")
  foreach(node IN LISTS nodes)
    list(JOIN names_${node} ";\n    " names)
    string(APPEND script "${node} {\n  global:\n    ${names};\n")
    if(previous STREQUAL "")
      string(APPEND script "  local:\n    *;\n};\n")
    else()
      string(APPEND script "} ${previous};\n")
    endif()
    set(previous ${node})
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT "${script}" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  bst_version_script(${SYMBOLS} ${OUTPUT})
endif()
