# The render tool playing a file in a pseudo-terminal.
halfblock_add_e2e_test(test_render_e2e ${CMAKE_CURRENT_LIST_DIR}/render_e2e_test.cpp)
target_link_libraries(test_render_e2e PRIVATE hb_e2e_harness)
target_compile_definitions(test_render_e2e PRIVATE
                           HB_RENDER_TOOL="$<TARGET_FILE:halfblock-render>")
add_dependencies(test_render_e2e halfblock-render)
