halfblock_add_bench(bench_terminal ${CMAKE_CURRENT_LIST_DIR}/bench_terminal.cpp)
target_link_libraries(bench_terminal PRIVATE hb_host)
