# libFuzzer harness for the terminal input decoder. Its sources are compiled in
# here, instrumented for coverage, rather than taken from the run-time library.
add_executable(fuzz_input_decoder
  ${CMAKE_CURRENT_SOURCE_DIR}/input_decoder_fuzz.cpp
  ${CMAKE_SOURCE_DIR}/src/runtime/input.cpp
  ${CMAKE_SOURCE_DIR}/src/runtime/cp437.cpp)
target_include_directories(fuzz_input_decoder PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(fuzz_input_decoder PRIVATE -fsanitize=fuzzer)
target_link_options(fuzz_input_decoder PRIVATE -fsanitize=fuzzer)

# New inputs go to a corpus in the build tree; the committed seeds are read only.
set(input_decoder_work ${CMAKE_CURRENT_BINARY_DIR}/input_decoder)
file(MAKE_DIRECTORY ${input_decoder_work}/corpus)
add_test(NAME fuzz.input_decoder
  COMMAND fuzz_input_decoder -max_total_time=10 -timeout=10 -rss_limit_mb=2048
          -max_len=4096 -print_final_stats=1 -artifact_prefix=${input_decoder_work}/
          ${input_decoder_work}/corpus ${CMAKE_CURRENT_SOURCE_DIR}/input_decoder_corpus)
set_tests_properties(fuzz.input_decoder PROPERTIES TIMEOUT 120)
