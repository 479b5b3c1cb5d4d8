# Reads the contracts of src/tree.h and writes, from them, a manual page in
# section 3 for every operation, libbsttree(3) for the header's preamble,
# and an index of the operations for the tests. Every contract must have the
# header's one form (what it does, then Returns:, Requires:, Cost:,
# Threads:, Fails: and Since:, in that order); a declaration without one, a
# field missing or out of place, a tag the tests cannot read or a Since
# that is no release up to VERSION stops the configuration with a line
# naming the operation and the field.
#
#   bst_manpages(HEADER OUTDIR VERSION DATE INDEX TABLE PAGES_VAR)
#
# writes OUTDIR/<name>.3 for each operation and OUTDIR/libbsttree.3, sets
# PAGES_VAR to their paths, writes TABLE, the operations as X-macros for the
# tests (BST_OPERATIONS(X) calls X(name, stack, threads, checked) for each,
# stack being constant or per_level, threads reads or changes, checked yes or
# no; BST_READING_OPERATIONS(X), BST_CHANGING_OPERATIONS(X) and
# BST_PER_LEVEL_OPERATIONS(X) the same for those alone), and INDEX, one line
# per operation in the
# header's order: "name section stack threads checked since summary", where
# stack is "constant" or "per-level", threads "reads" or "changes", checked
# "yes" when a precondition is checked, since the release that brought it,
# and summary, the rest of the line, the first sentence of what it does.

# Text of the header, made safe for CMake's lists: ; [ ] stand in for the
# characters a list would split at or bracket.
function(_bst_protect var text)
  string(REPLACE ";" "@SC@" text "${text}")
  string(REPLACE "[" "@LB@" text "${text}")
  string(REPLACE "]" "@RB@" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# Roff for one run of the header's prose: backslashes escaped, `code` in
# italics, the protected characters restored.
function(_bst_roff var text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "`([^`]*)`" "\\\\fI\\1\\\\fP" text "${text}")
  string(REPLACE "@SC@" ";" text "${text}")
  string(REPLACE "@LB@" "[" text "${text}")
  string(REPLACE "@RB@" "]" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# The lines of a comment without its /* */ and leading " * ".
function(_bst_comment_lines var comment)
  string(REGEX REPLACE "^/\\*" "" comment "${comment}")
  string(REGEX REPLACE "\\*/$" "" comment "${comment}")
  string(REPLACE "\n" ";" lines "${comment}")
  set(out "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^ *\\* ?" "" line "${line}")
    string(REGEX REPLACE " +$" "" line "${line}")
    list(APPEND out "${line}")
  endforeach()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# `text` with its first character in upper case (UPPER) or lower case
# (LOWER).
function(_bst_first_case var case text)
  string(SUBSTRING "${text}" 0 1 head)
  string(TO${case} "${head}" head)
  string(SUBSTRING "${text}" 1 -1 rest)
  set(${var} "${head}${rest}" PARENT_SCOPE)
endfunction()

# Appends to the roff in `var` an item with its label.
function(_bst_item var label text)
  _bst_roff(text "${text}")
  set(${var} "${${var}}.TP\n${label}\n${text}\n" PARENT_SCOPE)
endfunction()

function(bst_manpages header outdir version date index table pages_var)
  file(READ ${header} text)
  _bst_protect(text "${text}")
  set(fields Returns Requires Cost Threads Fails Since)
  list(JOIN fields ", " form)
  set(title "\"bst ${version}\" \"Library Functions Manual\"")
  file(MAKE_DIRECTORY ${outdir})

  # Where each section of the header starts.
  string(REGEX MATCHALL "/\\* ---- [^\n]* -+ \\*/" sections "${text}")
  set(starts "")
  foreach(section IN LISTS sections)
    string(FIND "${text}" "${section}" at)
    list(APPEND starts ${at})
  endforeach()

  string(REGEX MATCHALL "/\\*([^*]|\\*+[^*/])*\\*+/\nBST_API [^@]*@SC@" blocks "${text}")
  string(REGEX MATCHALL "\nBST_API [^@]*@SC@" declarations "${text}")
  set(contracted "")
  foreach(block IN LISTS blocks)
    string(REGEX MATCH "\nBST_API [^(]*[^a-z_(]([a-z_]+)\\(" _ "${block}")
    list(APPEND contracted ${CMAKE_MATCH_1})
  endforeach()
  foreach(declaration IN LISTS declarations)
    string(REGEX MATCH "^\nBST_API [^(]*[^a-z_(]([a-z_]+)\\(" _ "${declaration}")
    if(NOT CMAKE_MATCH_1 IN_LIST contracted)
      message(FATAL_ERROR "${header}: ${CMAKE_MATCH_1}: the declaration has no contract (the "
                          "comment just above it, in the form: ${form})")
    endif()
  endforeach()
  set(pages "")
  set(names "")
  set(index_lines "")
  foreach(block IN LISTS blocks)
    string(FIND "${block}" "\nBST_API " split)
    string(SUBSTRING "${block}" 0 ${split} comment)
    math(EXPR split "${split} + 9")
    string(SUBSTRING "${block}" ${split} -1 decl)
    string(REGEX REPLACE "@SC@$" "" decl "${decl}")
    string(REGEX REPLACE "[ \n]+" " " decl "${decl}")
    string(REGEX MATCH "([a-z_]+)\\(" _ "${decl}")
    set(name ${CMAKE_MATCH_1})
    list(APPEND names ${name})

    # The section the declaration stands in.
    string(FIND "${text}" "${block}" at)
    set(section "")
    foreach(start section_text IN ZIP_LISTS starts sections)
      if(start LESS at)
        string(REGEX REPLACE "^/\\* ---- (.*[^ -]) -+ \\*/$" "\\1" section "${section_text}")
      endif()
    endforeach()

    # What it does, then the fields, in order.
    _bst_comment_lines(lines "${comment}")
    set(what "")
    set(field "")
    foreach(f IN LISTS fields)
      set(value_${f} "")
    endforeach()
    set(expected ${fields})
    foreach(line IN LISTS lines)
      if(line MATCHES "^  ([A-Z][a-z]+): +(.*)$")
        list(POP_FRONT expected want)
        if(NOT CMAKE_MATCH_1 STREQUAL want)
          message(FATAL_ERROR "${header}: ${name}: ${want}: the contract has \"${CMAKE_MATCH_1}:\" "
                              "where \"${want}:\" belongs (the form: ${form})")
        endif()
        set(field ${want})
        set(value_${field} "${CMAKE_MATCH_2}")
      elseif(field STREQUAL "")
        string(APPEND what " ${line}")
      else()
        string(STRIP "${line}" line)
        string(APPEND value_${field} " ${line}")
      endif()
    endforeach()
    if(expected)
      list(JOIN expected ", " missing)
      list(GET expected 0 first_missing)
      message(FATAL_ERROR "${header}: ${name}: ${first_missing}: the contract lacks ${missing} "
                          "(the form: ${form})")
    endif()
    string(STRIP "${what}" what)
    if(what STREQUAL "")
      message(FATAL_ERROR "${header}: ${name}: the contract does not say what the operation does "
                          "before its fields")
    endif()

    # The tags the tests read.
    if(value_Cost MATCHES "stack constant")
      set(stack constant)
    elseif(value_Cost MATCHES "stack one frame per level")
      set(stack per-level)
    else()
      message(FATAL_ERROR "${header}: ${name}: Cost: says neither \"stack constant\" nor "
                          "\"stack one frame per level\"")
    endif()
    if(value_Threads MATCHES "^reads only")
      set(threads reads)
    elseif(value_Threads MATCHES "^changes")
      set(threads changes)
    else()
      message(FATAL_ERROR "${header}: ${name}: Threads: says neither \"reads only\" nor "
                          "\"changes ...\"")
    endif()
    set(like "")
    if(value_Requires MATCHES "^ *as (bst_[a-z_]+)\\.$")
      set(like checked_${CMAKE_MATCH_1})
    endif()
    if(value_Requires MATCHES "\\(checked\\)")
      set(checked yes)
    elseif(value_Requires MATCHES "^ *nothing" OR value_Requires MATCHES "not checked")
      set(checked no)
    elseif(like AND DEFINED ${like})
      set(checked ${${like}})
    else()
      message(FATAL_ERROR "${header}: ${name}: Requires: says neither \"nothing\" nor, of each "
                          "condition, \"(checked)\" or \"not checked\", nor \"as bst_name.\" of "
                          "an operation above it")
    endif()
    set(checked_${name} ${checked})
    string(STRIP "${value_Since}" since)
    string(REGEX REPLACE "\\.$" "" since "${since}")
    if(NOT since MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
      message(FATAL_ERROR "${header}: ${name}: Since: \"${since}\" is not a release X.Y.Z")
    elseif(since VERSION_GREATER version)
      message(FATAL_ERROR "${header}: ${name}: Since: ${since} is after this version, ${version}")
    endif()
    string(REPLACE " " "_" section_tag "${section}")

    # The page. NAME's summary is the first sentence of what it does, which
    # the index carries too.
    string(REGEX REPLACE "^(([^.]|\\.[^ ])*[^. ])\\.( .*)?$" "\\1" summary "${what}")
    _bst_first_case(summary LOWER "${summary}")
    list(APPEND index_lines "${name} ${section_tag} ${stack} ${threads} ${checked} ${since} ${summary}")
    string(REPLACE "-" "_" stack_word ${stack})
    set(row " \\\n    X(${name}, ${stack_word}, ${threads}, ${checked})")
    string(APPEND rows_all "${row}")
    string(APPEND rows_${threads} "${row}")
    string(APPEND rows_${stack_word} "${row}")
    _bst_roff(summary "${summary}")
    _bst_roff(what "${what}")
    foreach(f IN LISTS fields)
      string(STRIP "${value_${f}}" value)
      _bst_first_case(value UPPER "${value}")
      _bst_roff(value_${f} "${value}")
    endforeach()
    string(TOUPPER "${name}" upper)
    string(REPLACE "@SC@" ";" synopsis "${decl}")
    file(CONFIGURE OUTPUT ${outdir}/${name}.3 @ONLY CONTENT ".TH ${upper} 3 ${date} ${title}
.SH NAME
${name} \\- ${summary}
.SH SYNOPSIS
.nf
.B #include <bst/tree.h>
.PP
.B \"${synopsis};\"
.fi
.PP
Link with \\fI\\-lbsttree\\fP.
.SH DESCRIPTION
${what}
.PP
Requires: ${value_Requires}
.SH RETURN VALUE
${value_Returns}
.SH ERRORS
${value_Fails}
.SH NOTES
Cost: ${value_Cost}
.PP
Threads: ${value_Threads}
.PP
This page is the contract of ${name} in \\fI<bst/tree.h>\\fP, under
\"${section}\"; \\fBlibbsttree\\fP(3) says what the contracts refer to.
.SH HISTORY
Since bst ${since}.
.SH SEE ALSO
.BR libbsttree (3)
")
    list(APPEND pages ${outdir}/${name}.3)
  endforeach()

  # libbsttree(3): the header's preamble, paragraph by paragraph.
  string(REGEX MATCH "^/\\*([^*]|\\*+[^*/])*\\*+/" preamble "${text}")
  _bst_comment_lines(lines "${preamble}")
  list(POP_FRONT lines)
  set(body "")
  set(mode text)
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      if(mode STREQUAL "code")
        string(APPEND body ".fi\n.RE\n")
      endif()
      set(mode break)
    elseif(line MATCHES "^    " AND (mode STREQUAL "break" OR mode STREQUAL "code"))
      if(NOT mode STREQUAL "code")
        string(APPEND body ".PP\n.RS\n.nf\n")
        set(mode code)
      endif()
      string(REGEX REPLACE "^    " "" line "${line}")
      _bst_roff(line "${line}")
      string(APPEND body "${line}\n")
    elseif(line MATCHES "^(\\(I[0-9]\\)) (.*)$")
      _bst_item(body "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
      set(mode item)
    elseif(line MATCHES "^  ([A-Z][a-z]+:) +(.*)$")
      _bst_item(body "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
      set(mode item)
    elseif(mode STREQUAL "item" AND line MATCHES "^ ")
      string(STRIP "${line}" line)
      _bst_roff(line "${line}")
      string(APPEND body "${line}\n")
    else()
      string(STRIP "${line}" line)
      _bst_roff(line "${line}")
      if(mode STREQUAL "break")
        string(APPEND body ".PP\n")
      endif()
      string(APPEND body "${line}\n")
      set(mode text)
    endif()
  endforeach()
  set(see_also "")
  foreach(name IN LISTS names)
    string(APPEND see_also ".BR ${name} (3)\n")
  endforeach()
  file(CONFIGURE OUTPUT ${outdir}/libbsttree.3 @ONLY CONTENT ".TH LIBBSTTREE 3 ${date} ${title}
.SH NAME
libbsttree \\- binary search trees of signed integers
.SH SYNOPSIS
.nf
.B #include <bst/tree.h>
.fi
.PP
Link with \\fI\\-lbsttree\\fP.
.SH DESCRIPTION
${body}.SH SEE ALSO
${see_also}")
  list(APPEND pages ${outdir}/libbsttree.3)

  list(JOIN index_lines "\n" index_text)
  string(REPLACE "@SC@" ";" index_text "${index_text}")
  string(REPLACE "@LB@" "[" index_text "${index_text}")
  string(REPLACE "@RB@" "]" index_text "${index_text}")
  file(CONFIGURE OUTPUT ${index} @ONLY CONTENT "${index_text}\n")
  file(CONFIGURE OUTPUT ${table} @ONLY CONTENT "/* The operations of <bst/tree.h>, from their contracts, for the tests:
 * written by cmake/manpages.cmake when the build is configured. */
#define BST_OPERATIONS(X)${rows_all}
#define BST_READING_OPERATIONS(X)${rows_reads}
#define BST_CHANGING_OPERATIONS(X)${rows_changes}
#define BST_PER_LEVEL_OPERATIONS(X)${rows_per_level}
")
  set(${pages_var} ${pages} PARENT_SCOPE)
endfunction()

# Checks cmake/libbsttree.symbols against the index: every operation
# exported at the version node of the release in its Since, or at the
# SONAME's first release (the node of its own version line) when it came
# before that; every node an export names with its own line; and no export
# that is no operation. A line missing or wrong stops the configuration
# naming the operation and the line it needs, before any link fails on it.
#
#   bst_check_exports(HEADER INDEX SYMBOLS)
function(bst_check_exports header index symbols)
  file(STRINGS ${symbols} lines REGEX "^ [A-Za-z0-9_.]+@BST_[0-9.]+ [0-9.]+$")
  set(first "")
  set(listed "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^ ([A-Za-z0-9_.]+)@(BST_[0-9.]+) ([0-9.]+)$" _ "${line}")
    if(CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
      list(APPEND nodes ${CMAKE_MATCH_2})
      if(first STREQUAL "" OR CMAKE_MATCH_3 VERSION_LESS first)
        set(first ${CMAKE_MATCH_3})
      endif()
    else()
      list(APPEND listed ${CMAKE_MATCH_1})
      set(at_${CMAKE_MATCH_1} "${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
    endif()
  endforeach()
  file(READ ${index} text)
  string(REGEX MATCHALL "(^|\n)bst_[a-z_]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ [0-9.]+" ops "${text}")
  set(names "")
  foreach(op IN LISTS ops)
    string(STRIP "${op}" op)
    string(REPLACE " " ";" op "${op}")
    list(GET op 0 name)
    list(GET op 5 since)
    list(APPEND names ${name})
    if(since VERSION_LESS first)
      set(since ${first})
    endif()
    string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)\\..*" "BST_\\1.\\2" node "${since}")
    if(NOT "${at_${name}}" STREQUAL "${node} ${since}")
      message(FATAL_ERROR "${header}: ${name}: Since: ${symbols} needs the line "
                          "\" ${name}@${node} ${since}\" (in sorted order), where it has "
                          "\"${at_${name}}\"")
    endif()
    if(NOT node IN_LIST nodes)
      message(FATAL_ERROR "${header}: ${name}: Since: ${symbols} needs the node's own line "
                          "\" ${node}@${node} ${since}\"")
    endif()
  endforeach()
  foreach(name IN LISTS listed)
    if(NOT name IN_LIST names)
      message(FATAL_ERROR "${symbols}: ${name} is exported, and ${header} has no contract of it")
    endif()
  endforeach()
endfunction()
