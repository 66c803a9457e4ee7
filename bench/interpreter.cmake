find_package(PkgConfig REQUIRED)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)

halfblock_add_bench(bench_interpreter ${CMAKE_CURRENT_LIST_DIR}/bench_interpreter.cpp)
target_link_libraries(bench_interpreter PRIVATE hb_picture hb_sources hb_interpreter hb_disk hb_offscreen_hosts
                                                PkgConfig::VTERM)
