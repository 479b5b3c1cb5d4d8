# Installs the build in BUILD_DIR (configuration CONFIG) into a scratch prefix
# under WORK_DIR, runs the installed bst with an empty environment, then
# builds and runs consumers against the prefix: the ones of tests/install/consumer/
# in C and in C++ through find_package(), the C-only project of
# tests/install/c_consumer/ through find_package(), the C and C++ consumers through
# a plain `pkg-config --cflags --libs bst`, and the C one through Meson's
# dependency('bst') when Meson is installed.
#   cmake -D BUILD_DIR=... -D WORK_DIR=... -D CONFIG=Release -P install_check.cmake
# With -D PREFIX=DIR, the files already under DIR (an unpacked package, say)
# are checked instead, and nothing is installed; with -D SYSROOT=ROOT too,
# DIR is ROOT/usr and bst.pc, which names /usr, is read for that root.
load_cache(${BUILD_DIR} READ_WITH_PREFIX "" CMAKE_GENERATOR CMAKE_C_COMPILER CMAKE_CXX_COMPILER
           CMAKE_INSTALL_LIBDIR bst_SOURCE_DIR)
get_filename_component(cmake_bin ${CMAKE_COMMAND} DIRECTORY)
set(tests ${bst_SOURCE_DIR}/tests/install)
file(REMOVE_RECURSE ${WORK_DIR})
if(DEFINED PREFIX)
  set(prefix ${PREFIX})
  set(license share/doc/bst/copyright)
else()
  set(prefix ${WORK_DIR}/prefix)
  set(license share/doc/bst/LICENSE)
endif()
set(libdir ${prefix}/${CMAKE_INSTALL_LIBDIR})

function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}")
  endif()
endfunction()

if(NOT DEFINED PREFIX)
  step(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --config ${CONFIG})
endif()
foreach(file bin/bst include/bst/tree.h ${CMAKE_INSTALL_LIBDIR}/cmake/bst/bstConfig.cmake
             ${CMAKE_INSTALL_LIBDIR}/pkgconfig/bst.pc share/man/man1/bst.1.gz ${license})
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# Unpacked from a package, bst looks for its library in the system's folders,
# not in the root it was unpacked into.
if(DEFINED SYSROOT)
  set(library_path LD_LIBRARY_PATH=${libdir})
endif()
execute_process(COMMAND env -i ${library_path} ${prefix}/bin/bst INPUT_FILE ${bst_SOURCE_DIR}/examples/balanced.txt
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^ordre croissant:\n1\n2\n")
  message(FATAL_ERROR "the installed bst failed (${rc}): ${err}${out}")
endif()

# find_package(bst), with the generator and compilers of the build: a C and
# C++ project, then a C-only one.
function(cmake_consumer name source)
  step(${CMAKE_COMMAND} -S ${source} -B ${WORK_DIR}/${name} -G ${CMAKE_GENERATOR}
       -D CMAKE_C_COMPILER=${CMAKE_C_COMPILER} -D CMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
       -D CMAKE_BUILD_TYPE=${CONFIG} -D CMAKE_PREFIX_PATH=${prefix} ${ARGN})
  step(${CMAKE_COMMAND} --build ${WORK_DIR}/${name} --config ${CONFIG})
  step(${cmake_bin}/ctest --test-dir ${WORK_DIR}/${name} -C ${CONFIG} --output-on-failure)
endfunction()
cmake_consumer(find_package ${tests}/consumer)
cmake_consumer(find_package_c ${tests}/c_consumer)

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
set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
if(DEFINED SYSROOT)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${SYSROOT})
  set(ENV{PKG_CONFIG_ALLOW_SYSTEM_CFLAGS} 1) # /usr/include is the root's, not this machine's
  set(ENV{PKG_CONFIG_ALLOW_SYSTEM_LIBS} 1)
endif()
if(EXISTS ${libdir}/libbsttree.so)
  set(rpath -Wl,-rpath,${libdir})
endif()
execute_process(COMMAND pkg-config --cflags --libs bst OUTPUT_VARIABLE flags RESULT_VARIABLE rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config --cflags --libs bst failed")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
step(${CMAKE_C_COMPILER} -std=c11 ${tests}/consumer/consumer.c ${flags} ${rpath}
     -o ${WORK_DIR}/pkg_config_c)
step(${CMAKE_C_COMPILER} -std=c99 ${tests}/c_consumer/own_names.c ${flags} ${rpath}
     -o ${WORK_DIR}/pkg_config_own_names)
step(${CMAKE_CXX_COMPILER} ${tests}/consumer/consumer.cpp ${flags} ${rpath}
     -o ${WORK_DIR}/pkg_config_cpp)
step(${WORK_DIR}/pkg_config_c)
step(${WORK_DIR}/pkg_config_own_names)
step(${WORK_DIR}/pkg_config_cpp)

# Meson's dependency('bst'), through the same pkg-config file.
find_program(MESON meson)
if(MESON)
  step(${MESON} setup ${WORK_DIR}/meson ${tests}/c_consumer)
  step(${MESON} compile -C ${WORK_DIR}/meson)
  step(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir} ${WORK_DIR}/meson/own_names)
else()
  message(STATUS "meson not found: the Meson consumer was not built")
endif()
message(STATUS "installed copy and consumers: ok")
