# The whole program under slow and stalled terminals, hostile files and
# directories, and floods of keys.
halfblock_add_e2e_test(test_reliability_e2e ${CMAKE_CURRENT_LIST_DIR}/reliability_e2e_test.cpp)
target_link_libraries(test_reliability_e2e PRIVATE hb_e2e_harness)
target_compile_definitions(test_reliability_e2e PRIVATE HB_PROGRAM="$<TARGET_FILE:halfblock>")
add_dependencies(test_reliability_e2e halfblock)
