# Installs the build in BUILD_DIR (configuration CONFIG) into a scratch prefix
# under WORK_DIR and moves the prefix elsewhere, so that what is checked is
# right wherever the files are, not just where they were installed. It runs
# the installed bst (BST_PROGRAM_NAME) with an empty environment from
# another folder: it finds its library through its relative run path, or,
# built with CMAKE_SKIP_INSTALL_RPATH as packages are, has no run path at
# all. bst.pc must name the prefix's own folders. Then it builds and runs
# consumers against the prefix: the ones of tests/install/consumer/
# in C and in C++ through find_package(), the C-only project of
# tests/install/c_consumer/ through find_package(), the neighbours of
# tests/install/neighbours/ with each kind of library installed, the C and C++
# consumers through a plain `pkg-config --cflags --libs bst`, and the C one
# through Meson's dependency('bst') when Meson is installed. With both kinds
# installed, find_package, pkg-config and Meson must all take the shared
# library by default and the static one when asked. The header's version
# must be the CMake package's and pkg-config's. A plain install, whole or
# one component at a time, must hold the license and none of the files
# that only the Debian packages carry; the Development component holds
# docs/library.md and the examples.
#   cmake -D BUILD_DIR=... -D WORK_DIR=... -D CONFIG=Release -P install_check.cmake
# With -D PREFIX=DIR, the files already under DIR (an unpacked package, say)
# are checked instead, and nothing is installed; with -D SYSROOT=ROOT too,
# DIR is ROOT/usr and bst.pc, which names /usr, is read for that root.
cmake_minimum_required(VERSION 3.25)
load_cache(${BUILD_DIR} READ_WITH_PREFIX "" CMAKE_GENERATOR CMAKE_C_COMPILER CMAKE_CXX_COMPILER
           CMAKE_INSTALL_LIBDIR CMAKE_READELF CMAKE_SKIP_INSTALL_RPATH BST_PROGRAM_NAME bst_SOURCE_DIR)
get_filename_component(cmake_bin ${CMAKE_COMMAND} DIRECTORY)
set(tests ${bst_SOURCE_DIR}/tests/install)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
if(DEFINED SYSROOT)
  set(prefix ${PREFIX})
  set(license share/doc/bst/copyright)
elseif(DEFINED PREFIX)
  set(prefix ${PREFIX})
  set(license share/doc/bst/LICENSE)
else()
  set(prefix ${WORK_DIR}/prefix)
  set(license share/doc/bst/LICENSE)
endif()
set(libdir ${prefix}/${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH libdir_from_work ${WORK_DIR} ${libdir})

# Each step runs in WORK_DIR, which the paths given to pkg-config and the
# loader are relative to: the prefix's own path may hold a space, a colon or
# a quote, which pkg-config's search path and its flags, a run path and
# LD_LIBRARY_PATH split or read as a quote.
function(step)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}")
  endif()
endfunction()

# Files of a plain install: the license, and nothing that only packages carry.
function(plain_files root what)
  string(REGEX REPLACE "([][*?])" "[\\1]" pattern ${root}) # the root's own characters, taken as they are
  file(GLOB_RECURSE debian_only RELATIVE ${root} ${pattern}/share/lintian/* ${pattern}/share/doc/*/copyright
       ${pattern}/share/doc/*/changelog.Debian.gz
       ${pattern}/share/doc/*/changelog.gz ${pattern}/share/doc/*/NEWS.Debian.gz)
  if(NOT EXISTS ${root}/share/doc/bst/LICENSE OR debian_only)
    message(FATAL_ERROR "${what} has no share/doc/bst/LICENSE or has Debian's files: ${debian_only}")
  endif()
endfunction()

if(NOT DEFINED PREFIX)
  step(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/installed --config ${CONFIG})
  file(RENAME ${WORK_DIR}/installed ${prefix})
  foreach(component Runtime Library Development)
    step(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/${component} --config ${CONFIG}
         --component ${component})
    plain_files(${WORK_DIR}/${component} "the install of ${component}")
  endforeach()
  foreach(file share/doc/bst/library.md share/doc/bst/examples/nearest.c share/doc/bst/examples/range.cpp
             share/doc/bst/examples/readings.txt)
    if(NOT EXISTS ${WORK_DIR}/Development/${file})
      message(FATAL_ERROR "the install of Development has no ${file}")
    endif()
  endforeach()
endif()

if(NOT DEFINED SYSROOT)
  plain_files(${prefix} "the install")
endif()

# The header's version is the CMake package's and pkg-config's.
file(STRINGS ${prefix}/include/bst/tree.h header_version REGEX "^#define BST_VERSION_(MAJOR|MINOR|PATCH) ")
list(TRANSFORM header_version REPLACE "^#define BST_VERSION_[A-Z]+ " "")
list(JOIN header_version "." header_version)
include(${libdir}/cmake/bst/bstConfigVersion.cmake)
set(ENV{PKG_CONFIG_PATH} ${libdir_from_work}/pkgconfig)
execute_process(COMMAND pkg-config --modversion bst OUTPUT_VARIABLE pc_version WORKING_DIRECTORY ${WORK_DIR}
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT header_version STREQUAL PACKAGE_VERSION OR NOT header_version STREQUAL pc_version)
  message(FATAL_ERROR "versions differ: header ${header_version}, CMake package ${PACKAGE_VERSION}, "
                      "pkg-config ${pc_version}")
endif()
set(program ${prefix}/bin/${BST_PROGRAM_NAME})
foreach(file bin/${BST_PROGRAM_NAME} include/bst/tree.h include/bst/tree.hpp ${CMAKE_INSTALL_LIBDIR}/cmake/bst/bstConfig.cmake
             ${CMAKE_INSTALL_LIBDIR}/pkgconfig/bst.pc share/man/man1/${BST_PROGRAM_NAME}.1.gz ${license})
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The installed bst finds a shared library from its own folder, unless it
# was built, as packages are, to look for it in the system's folders alone.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CMAKE_READELF} -d ${program} OUTPUT_VARIABLE dynamic
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "\\((RPATH|RUNPATH)\\)[^[]*\\[([^]]*)\\]" _ "${dynamic}")
set(runpath "${CMAKE_MATCH_2}")
if(NOT dynamic MATCHES "NEEDED[^\n]*libbsttree\\.so")
  set(runpath_ok TRUE) # the static library is in the program
elseif(CMAKE_SKIP_INSTALL_RPATH)
  set(library_path LD_LIBRARY_PATH=${libdir_from_work})
  string(COMPARE EQUAL "${runpath}" "" runpath_ok)
else()
  string(REGEX MATCH "^\\$ORIGIN/" runpath_ok "${runpath}")
endif()
if(NOT runpath_ok)
  message(FATAL_ERROR "${program}: run path \"${runpath}\", which is not relative to the program's folder, "
                      "or not empty with CMAKE_SKIP_INSTALL_RPATH=${CMAKE_SKIP_INSTALL_RPATH}")
endif()
execute_process(COMMAND env -i ${library_path} ${program} INPUT_FILE ${bst_SOURCE_DIR}/examples/balanced.txt
                WORKING_DIRECTORY ${WORK_DIR} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^ordre croissant:\n1\n2\n")
  message(FATAL_ERROR "the installed ${BST_PROGRAM_NAME} failed (${rc}): ${err}${out}")
endif()

# find_package(bst), with the generator and compilers of the build: a C and
# C++ project, then a C-only one. Their own libraries are found through a
# run path relative to the programs, as this project's are.
function(cmake_consumer name source)
  step(${CMAKE_COMMAND} -S ${source} -B ${WORK_DIR}/${name} -G ${CMAKE_GENERATOR}
       -D CMAKE_C_COMPILER=${CMAKE_C_COMPILER} -D CMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
       -D CMAKE_BUILD_TYPE=${CONFIG} -D CMAKE_PREFIX_PATH=${prefix} -D CMAKE_BUILD_RPATH_USE_ORIGIN=ON ${ARGN})
  step(${CMAKE_COMMAND} --build ${WORK_DIR}/${name} --config ${CONFIG})
  # The tests run in their build folder, and find the library through a path
  # relative to it, wherever the prefix is.
  step(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=../${libdir_from_work}
       ${cmake_bin}/ctest --test-dir ${WORK_DIR}/${name} -C ${CONFIG} --output-on-failure)
endfunction()
cmake_consumer(find_package ${tests}/consumer)
cmake_consumer(find_package_c ${tests}/c_consumer)

# The version requests the package meets: from the oldest release whose
# programs build against it to this one, and the ranges that hold this
# version, those that end at it on either side included.
file(STRINGS ${libdir}/cmake/bst/bstConfigVersion.cmake since REGEX "^elseif\\(PACKAGE_FIND_VERSION VERSION_GREATER_EQUAL")
string(REGEX MATCH "[0-9]+\\.[0-9]+" since "${since}")
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" this "${PACKAGE_VERSION}")
set(major ${CMAKE_MATCH_1})
math(EXPR next_minor "${CMAKE_MATCH_2} + 1")
math(EXPR next_major "${major} + 1")
string(REGEX MATCH "^[0-9]+" since_major "${since}")
math(EXPR older_major "${since_major} - 1")
set(accepted ${since} ${this} ${since}...${this} ${this}...${next_major} ${major}.0...${next_major}
    ${since}...<${next_major} ${PACKAGE_VERSION}...${PACKAGE_VERSION})
set(refused ${older_major}.0 ${major}.${next_minor} ${since}...<${this} ${major}.${next_minor}...${next_major}
    ${next_major} ${older_major}.0...${since}.0)
if(NOT since VERSION_EQUAL this)
  list(APPEND accepted ${since}...${major}.${next_minor})
endif()
list(JOIN accepted "|" accepted)
list(JOIN refused "|" refused)
step(${CMAKE_COMMAND} -S ${tests}/versions -B ${WORK_DIR}/versions -D CONFIG_DIR=${libdir}/cmake/bst
     "-D ACCEPTED=${accepted}" "-D REFUSED=${refused}")

# Which kind of library a program is linked with.
function(expect_kind program want what)
  if(NOT EXISTS ${program}) # built by a multi-config generator
    get_filename_component(dir ${program} DIRECTORY)
    get_filename_component(name ${program} NAME)
    set(program ${dir}/${CONFIG}/${name})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CMAKE_READELF} -d ${program} OUTPUT_VARIABLE dynamic
                  COMMAND_ERROR_IS_FATAL ANY)
  if(dynamic MATCHES "NEEDED[^\n]*libbsttree\\.so")
    set(got shared)
  else()
    set(got static)
  endif()
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${what} took the ${got} library, not the ${want} one")
  endif()
endfunction()

set(kinds static)
if(EXISTS ${libdir}/libbsttree.so)
  list(APPEND kinds shared)
endif()
list(LENGTH kinds both)
list(GET kinds -1 default_kind) # the shared one where it is installed
foreach(kind IN LISTS kinds)
  if(kind STREQUAL "shared")
    set(shared ON)
  else()
    set(shared OFF)
  endif()
  cmake_consumer(neighbours_${kind} ${tests}/neighbours -D BST_SHARED_LIBS=${shared})
  expect_kind(${WORK_DIR}/neighbours_${kind}/neighbours_bst_other ${kind} "BST_SHARED_LIBS=${shared}")
endforeach()

if(both EQUAL 2)
  # By default, the shared library, as the linker takes it.
  cmake_consumer(default_kind ${tests}/c_consumer)
  expect_kind(${WORK_DIR}/default_kind/own_names shared "find_package(bst) by default")
  # One kind per project: asking for the other one later stops.
  file(WRITE ${WORK_DIR}/two_kinds/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\nproject(two_kinds LANGUAGES C)\n"
       "set(BST_SHARED_LIBS OFF)\nfind_package(bst REQUIRED)\n"
       "set(BST_SHARED_LIBS ON)\nfind_package(bst REQUIRED)\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/two_kinds -B ${WORK_DIR}/two_kinds/build
                  -D CMAKE_PREFIX_PATH=${prefix} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  if(rc EQUAL 0 OR NOT err MATCHES "an earlier find_package\\(bst\\) of this project took the static one")
    message(FATAL_ERROR "a second find_package(bst) asking for the other kind did not stop (${rc}): ${err}")
  endif()
endif()

# The versions find_package(bst X.Y) takes: those whose header keeps what
# X.Y's had, so a 1.0 program, which 1.1 broke, is refused.
file(READ ${libdir}/cmake/bst/bstConfigVersion.cmake version_file)
string(REGEX MATCH "VERSION_GREATER_EQUAL \"([0-9.]+)\"" _ "${version_file}")
set(since ${CMAKE_MATCH_1})
string(REGEX MATCH "^[0-9]+" major ${header_version})
math(EXPR next_major "${major} + 1")
foreach(request "1.0:FALSE" "${since}:TRUE" "${header_version}:TRUE" "${major}.99:FALSE"
                "1.0...${next_major}:TRUE" "${next_major}.0:FALSE")
  string(REPLACE ":" ";" request "${request}")
  list(GET request 0 asked)
  list(GET request 1 want)
  file(WRITE ${WORK_DIR}/version/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\nproject(version LANGUAGES NONE)\n"
       "find_package(bst ${asked} QUIET)\nif(NOT bst_FOUND)\n  message(FATAL_ERROR refused)\nendif()\n")
  # No language, so no multiarch folder to search: the package is named.
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/version -B ${WORK_DIR}/version/build
                  -D bst_DIR=${libdir}/cmake/bst RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE_RECURSE ${WORK_DIR}/version)
  if(rc EQUAL 0)
    set(got TRUE)
  else()
    set(got FALSE)
  endif()
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "find_package(bst ${asked}) with ${header_version} installed: found ${got}, "
                        "should be ${want}")
  endif()
endforeach()

# A component the package does not have makes find_package() fail.
file(WRITE ${WORK_DIR}/nosuch/CMakeLists.txt
     "cmake_minimum_required(VERSION 3.25)\nproject(nosuch LANGUAGES C)\n"
     "find_package(bst REQUIRED COMPONENTS tree nosuch)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/nosuch -B ${WORK_DIR}/nosuch/build
                -D CMAKE_PREFIX_PATH=${prefix} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "no component \"nosuch\"")
  message(FATAL_ERROR "find_package(bst COMPONENTS nosuch) did not fail as it should (${rc}): ${err}")
endif()

# pkg-config, the plain query for either kind of library; a program linked
# with the shared one is told where to find it at run time.
if(DEFINED SYSROOT)
  file(RELATIVE_PATH sysroot_from_work ${WORK_DIR} ${SYSROOT})
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${sysroot_from_work})
  set(ENV{PKG_CONFIG_ALLOW_SYSTEM_CFLAGS} 1) # /usr/include is the root's, not this machine's
  set(ENV{PKG_CONFIG_ALLOW_SYSTEM_LIBS} 1)
endif()
if(EXISTS ${libdir}/libbsttree.so)
  set(rpath -Wl,-rpath,$ORIGIN/${libdir_from_work}) # the programs are written to WORK_DIR
endif()
execute_process(COMMAND pkg-config --cflags --libs bst OUTPUT_VARIABLE flags RESULT_VARIABLE rc
                WORKING_DIRECTORY ${WORK_DIR} OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config --cflags --libs bst failed")
endif()
# bst.pc names this prefix's folders, not those of another copy.
foreach(folder includedir:${prefix}/include libdir:${libdir})
  string(REGEX MATCH "^[a-z]+" variable ${folder})
  string(REGEX REPLACE "^[a-z]+:" "" want ${folder})
  execute_process(COMMAND pkg-config --variable=${variable} bst OUTPUT_VARIABLE got WORKING_DIRECTORY ${WORK_DIR}
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  file(REAL_PATH "${got}" got BASE_DIRECTORY ${WORK_DIR}) # PKG_CONFIG_SYSROOT_DIR comes before it
  file(REAL_PATH ${want} want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "bst.pc names ${got} as its ${variable}, not ${want}")
  endif()
endforeach()
separate_arguments(flags UNIX_COMMAND "${flags}")
step(${CMAKE_C_COMPILER} -std=c11 ${tests}/consumer/consumer.c ${flags} ${rpath}
     -o ${WORK_DIR}/pkg_config_c)
step(${CMAKE_C_COMPILER} -std=c99 ${tests}/c_consumer/own_names.c ${flags} ${rpath}
     -o ${WORK_DIR}/pkg_config_own_names)
step(${CMAKE_CXX_COMPILER} ${tests}/consumer/consumer.cpp ${flags} ${rpath}
     -o ${WORK_DIR}/pkg_config_cpp)
step(${CMAKE_CXX_COMPILER} -std=c++17 ${tests}/consumer/consumer_hpp.cpp ${flags} ${rpath}
     -o ${WORK_DIR}/pkg_config_hpp)
step(${WORK_DIR}/pkg_config_c)
step(${WORK_DIR}/pkg_config_own_names)
step(${WORK_DIR}/pkg_config_cpp)
step(${WORK_DIR}/pkg_config_hpp)
expect_kind(${WORK_DIR}/pkg_config_c ${default_kind} "pkg-config --libs bst")
# The static library, asked for from the linker.
step(${CMAKE_C_COMPILER} -std=c11 ${tests}/consumer/consumer.c -Wl,-Bstatic ${flags} -Wl,-Bdynamic
     -o ${WORK_DIR}/pkg_config_static)
step(${WORK_DIR}/pkg_config_static)
expect_kind(${WORK_DIR}/pkg_config_static static "-Wl,-Bstatic $(pkg-config --libs bst) -Wl,-Bdynamic")

# Meson's dependency('bst'), through the same pkg-config file. Meson runs
# pkg-config in the folder it is started in, and compiles in its build
# folder: it is started there, the paths made relative to it.
find_program(MESON meson)
function(meson_consumer name source)
  set(meson_env PKG_CONFIG_PATH=../$ENV{PKG_CONFIG_PATH})
  if(DEFINED SYSROOT)
    list(APPEND meson_env PKG_CONFIG_SYSROOT_DIR=../${sysroot_from_work})
  endif()
  file(MAKE_DIRECTORY ${WORK_DIR}/${name})
  step(${CMAKE_COMMAND} -E chdir ${WORK_DIR}/${name} ${CMAKE_COMMAND} -E env ${meson_env}
       ${MESON} setup ${ARGN} . ${source})
  step(${MESON} compile -C ${WORK_DIR}/${name})
endfunction()
if(MESON)
  foreach(static false true)
    meson_consumer(meson-${static} ${tests}/c_consumer -D prefer_static=${static})
    step(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir_from_work} ${WORK_DIR}/meson-${static}/own_names)
    if(static)
      expect_kind(${WORK_DIR}/meson-${static}/own_names static "meson -D prefer_static=true")
    else()
      expect_kind(${WORK_DIR}/meson-${static}/own_names ${default_kind} "meson")
    endif()
  endforeach()
  # The C++ face, <bst/tree.hpp>, through the same dependency.
  meson_consumer(meson-hpp ${tests}/consumer)
  step(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir_from_work} ${WORK_DIR}/meson-hpp/consumer_hpp)
else()
  message(STATUS "meson not found: the Meson consumers were not built")
endif()
message(STATUS "installed copy and consumers: ok")
