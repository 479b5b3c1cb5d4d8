# Installs the build in BUILD_DIR (configuration CONFIG) into a scratch prefix
# under WORK_DIR, runs the installed bst with an empty environment, then
# builds and runs the consumers of tests/consumer/ in C and in C++ against the
# prefix, once through find_package() and once through pkg-config.
#   cmake -D BUILD_DIR=... -D WORK_DIR=... -D CONFIG=Release -P install_check.cmake
# With -D PREFIX=DIR, the files already under DIR (an unpacked package, say)
# are checked instead, and nothing is installed.
load_cache(${BUILD_DIR} READ_WITH_PREFIX "" CMAKE_GENERATOR CMAKE_C_COMPILER CMAKE_CXX_COMPILER
           CMAKE_INSTALL_LIBDIR bst_SOURCE_DIR)
get_filename_component(cmake_bin ${CMAKE_COMMAND} DIRECTORY)
set(consumer ${bst_SOURCE_DIR}/tests/consumer)
file(REMOVE_RECURSE ${WORK_DIR})
if(DEFINED PREFIX)
  set(prefix ${PREFIX})
else()
  set(prefix ${WORK_DIR}/prefix)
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
             ${CMAKE_INSTALL_LIBDIR}/pkgconfig/bst.pc share/man/man1/bst.1 share/doc/bst/LICENSE)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

execute_process(COMMAND env -i ${prefix}/bin/bst INPUT_FILE ${bst_SOURCE_DIR}/examples/balanced.txt
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^ordre croissant:\n1\n2\n")
  message(FATAL_ERROR "the installed bst failed (${rc}): ${err}${out}")
endif()

# find_package(bst), with the generator and compilers of the build.
step(${CMAKE_COMMAND} -S ${consumer} -B ${WORK_DIR}/find_package -G ${CMAKE_GENERATOR}
     -D CMAKE_C_COMPILER=${CMAKE_C_COMPILER} -D CMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
     -D CMAKE_BUILD_TYPE=${CONFIG} -D CMAKE_PREFIX_PATH=${prefix})
step(${CMAKE_COMMAND} --build ${WORK_DIR}/find_package --config ${CONFIG})
step(${cmake_bin}/ctest --test-dir ${WORK_DIR}/find_package -C ${CONFIG} --output-on-failure)

# pkg-config: --static for the static library; a program linked with the
# shared one is told where to find it at run time.
set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
if(EXISTS ${libdir}/libbsttree.a)
  set(query --static --cflags --libs bst)
  set(rpath "")
else()
  set(query --cflags --libs bst)
  set(rpath -Wl,-rpath,${libdir})
endif()
execute_process(COMMAND pkg-config ${query} OUTPUT_VARIABLE flags RESULT_VARIABLE rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config ${query} failed")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
step(${CMAKE_C_COMPILER} -std=c11 ${consumer}/consumer.c ${flags} ${rpath}
     -o ${WORK_DIR}/pkg_config_c)
step(${CMAKE_CXX_COMPILER} ${consumer}/consumer.cpp ${flags} ${rpath}
     -o ${WORK_DIR}/pkg_config_cpp)
step(${WORK_DIR}/pkg_config_c)
step(${WORK_DIR}/pkg_config_cpp)
message(STATUS "installed copy and consumers: ok")
