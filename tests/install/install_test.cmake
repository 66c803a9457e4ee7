# Installs the build into a staging folder (DESTDIR) under a prefix and
# checks that exactly the programs and their manual pages arrive there.
#   cmake -DBUILD_DIR=... -DSTAGE=... -P install_test.cmake
file(REMOVE_RECURSE ${STAGE})
set(ENV{DESTDIR} ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /opt/halfblock
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
file(GLOB_RECURSE installed RELATIVE ${STAGE} ${STAGE}/*)
list(SORT installed)
set(expected opt/halfblock/bin/halfblock opt/halfblock/bin/halfblock-render
             opt/halfblock/share/man/man1/halfblock-render.1 opt/halfblock/share/man/man1/halfblock.1)
message(STATUS "installed: ${installed}")
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed ${installed}, expected ${expected}")
endif()
file(REMOVE_RECURSE ${STAGE})
