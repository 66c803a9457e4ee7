# A whole run of halfblock-render beside a run of a program that does
# nothing, linked statically: the floor of what any process costs here.
# Built plainly, without the options of the project's own code (a sanitizer
# build's among them), so that it stays the same floor in every build.
add_executable(bench_empty_program ${CMAKE_CURRENT_LIST_DIR}/empty_program.cpp)
target_link_options(bench_empty_program PRIVATE -static)

halfblock_add_bench(bench_startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
add_dependencies(bench_startup bench_empty_program halfblock-render)
target_compile_definitions(bench_startup PRIVATE
                           HB_EMPTY_PROGRAM="$<TARGET_FILE:bench_empty_program>"
                           HB_RENDER_TOOL="$<TARGET_FILE:halfblock-render>"
                           HB_SAMPLE_ART="${CMAKE_SOURCE_DIR}/examples/art/short.ans")
