# Runs `make install` with a PREFIX and a DESTDIR and checks that exactly the
# two programs and their manual pages arrive under DESTDIR/PREFIX, that the
# pages are the project's, and that the programs are the statically linked
# ones and start.
#   cmake -DSOURCE_DIR=... -DPROGRAMS_BUILD=... -DSTAGE=... -DOBJDUMP=... -P install_test.cmake
set(prefix /opt/halfblock)
file(REMOVE_RECURSE ${STAGE})
# A make above ctest must not lend this one its job slots.
unset(ENV{MAKEFLAGS})
unset(ENV{MFLAGS})
unset(ENV{MAKELEVEL})
execute_process(COMMAND make -C ${SOURCE_DIR} install PREFIX=${prefix} DESTDIR=${STAGE}
                        PROGRAMS_BUILD=${PROGRAMS_BUILD} JOBS=2
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make install failed (${result}):\n${output}")
endif()

file(GLOB_RECURSE installed RELATIVE ${STAGE} ${STAGE}/*)
list(SORT installed)
set(expected opt/halfblock/bin/halfblock opt/halfblock/bin/halfblock-render
             opt/halfblock/share/man/man1/halfblock-render.1 opt/halfblock/share/man/man1/halfblock.1)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed ${installed}, expected ${expected}")
endif()

foreach(page halfblock.1 halfblock-render.1)
  file(SHA256 ${SOURCE_DIR}/doc/${page} wanted)
  file(SHA256 ${STAGE}${prefix}/share/man/man1/${page} got)
  if(NOT got STREQUAL wanted)
    message(FATAL_ERROR "the installed ${page} is not doc/${page}")
  endif()
endforeach()

foreach(program halfblock halfblock-render)
  set(path ${STAGE}${prefix}/bin/${program})
  # Linked statically, as the benchmarked programs are: nothing for the
  # dynamic loader to find.
  execute_process(COMMAND ${OBJDUMP} -p ${path} RESULT_VARIABLE result OUTPUT_VARIABLE headers)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${path}")
  endif()
  if(headers MATCHES "NEEDED[ \t]+([^\n]+)")
    message(FATAL_ERROR "${program} needs the shared library ${CMAKE_MATCH_1}")
  endif()
  execute_process(COMMAND ${path} --help RESULT_VARIABLE result OUTPUT_VARIABLE usage)
  if(NOT result EQUAL 0 OR NOT usage MATCHES "^usage: ${program} ")
    message(FATAL_ERROR "${program} --help gave ${result}:\n${usage}")
  endif()
endforeach()
file(REMOVE_RECURSE ${STAGE})
