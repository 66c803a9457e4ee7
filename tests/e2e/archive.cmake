# The whole program on art packs in a pseudo-terminal.
halfblock_add_e2e_test(test_archive_e2e ${CMAKE_CURRENT_LIST_DIR}/archive_e2e_test.cpp)
target_link_libraries(test_archive_e2e PRIVATE hb_e2e_harness hb_archive_maker)
target_compile_definitions(test_archive_e2e PRIVATE HB_PROGRAM="$<TARGET_FILE:halfblock>")
add_dependencies(test_archive_e2e halfblock)
