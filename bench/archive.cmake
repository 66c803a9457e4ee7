# The pack is made with the tests' archive writer, built in here so that the
# benchmark stands without the tests.
halfblock_add_bench(bench_archive ${CMAKE_CURRENT_LIST_DIR}/bench_archive.cpp
                    ${CMAKE_SOURCE_DIR}/tests/sources/archive/archive_maker.cpp)
target_include_directories(bench_archive PRIVATE ${CMAKE_SOURCE_DIR}/tests/sources/archive)
target_link_libraries(bench_archive PRIVATE hb_archive hb_picture hb_sources hb_offscreen_hosts hb_disk
                                            hb_libarchive_writer)
