# Every format beside ANSI text, the format picked by the first input byte:
#   build/fuzz/fuzz/fuzz_decoders -dict=fuzz/decoders.dict -max_total_time=60
add_executable(fuzz_decoders ${CMAKE_CURRENT_LIST_DIR}/decoders_fuzz.cpp)
target_link_libraries(fuzz_decoders PRIVATE hb_decoders hb_offscreen_hosts)
target_link_options(fuzz_decoders PRIVATE -fsanitize=fuzzer)
