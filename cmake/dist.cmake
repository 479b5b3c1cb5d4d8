# The upstream release tarball: bst-VERSION.tar.gz, the source of the commit
# checked out in SOURCE_DIR as `git archive` gives it under the folder
# bst-VERSION/, and bst-VERSION.tar.gz.sha256, its SHA-256 sum, both in
# OUTPUT_DIR. Only what git holds goes in, stamped with the commit's time,
# and gzip records no name or time, so that any clone of one commit gives
# the same bytes; the settings of the clone that could change them (line
# ends, the files' modes) are fixed here.
#   cmake -D SOURCE_DIR=... -D VERSION=X.Y.Z -D OUTPUT_DIR=... -P dist.cmake
# (the target `dist` of a top-level build runs it). With -D COMMIT=TREE-ISH,
# that commit or tree is archived instead of the one checked out.
find_package(Git REQUIRED)
find_program(GZIP gzip REQUIRED)
set(git ${GIT_EXECUTABLE} -C ${SOURCE_DIR} -c core.autocrlf=false -c core.eol=lf -c tar.umask=0022)
if(DEFINED COMMIT)
  set(commit ${COMMIT})
else()
  execute_process(COMMAND ${git} rev-parse --verify HEAD^{commit} OUTPUT_VARIABLE commit
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${git} status --porcelain --untracked-files=no OUTPUT_VARIABLE changed
                  COMMAND_ERROR_IS_FATAL ANY)
  if(changed)
    message(WARNING "dist: the tarball holds commit ${commit}, without the changes not committed:\n${changed}")
  endif()
endif()
set(name bst-${VERSION})
set(tarball ${OUTPUT_DIR}/${name}.tar.gz)
execute_process(COMMAND ${git} archive --format=tar --prefix=${name}/ ${commit}
                COMMAND ${GZIP} -9n OUTPUT_FILE ${tarball}.tmp COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${tarball}.tmp ${tarball})
file(SHA256 ${tarball} sum)
file(WRITE ${tarball}.sha256 "${sum}  ${name}.tar.gz\n")
message(STATUS "dist: ${tarball} of commit ${commit}, SHA-256 ${sum}")
