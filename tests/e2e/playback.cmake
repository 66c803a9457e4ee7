# halfblock playing files at a line rate in a pseudo-terminal.
halfblock_add_e2e_test(test_playback_e2e ${CMAKE_CURRENT_LIST_DIR}/playback_e2e_test.cpp)
target_link_libraries(test_playback_e2e PRIVATE hb_e2e_harness)
target_compile_definitions(test_playback_e2e PRIVATE HB_PROGRAM="$<TARGET_FILE:halfblock>")
add_dependencies(test_playback_e2e halfblock)
