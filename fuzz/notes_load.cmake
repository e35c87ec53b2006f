# libFuzzer harness for loading CAL.DAT. The store's sources are compiled in
# here, instrumented for coverage, rather than taken from the libraries.
file(GLOB notes_load_sources CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/notes/*.cpp ${CMAKE_SOURCE_DIR}/src/core/*.cpp)
add_executable(fuzz_notes_load
  ${CMAKE_CURRENT_SOURCE_DIR}/notes_load_fuzz.cpp
  ${notes_load_sources}
  ${CMAKE_SOURCE_DIR}/src/runtime/errors.cpp)
target_include_directories(fuzz_notes_load PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(fuzz_notes_load PRIVATE -fsanitize=fuzzer)
target_link_options(fuzz_notes_load PRIVATE -fsanitize=fuzzer)

# New inputs go to a corpus in the build tree; the committed seeds are read only.
set(notes_load_work ${CMAKE_CURRENT_BINARY_DIR}/notes_load)
file(MAKE_DIRECTORY ${notes_load_work}/corpus)
add_test(NAME fuzz.notes_load
  COMMAND fuzz_notes_load -max_total_time=15 -timeout=10 -rss_limit_mb=2048
          -max_len=65536 -print_final_stats=1 -artifact_prefix=${notes_load_work}/
          ${notes_load_work}/corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/notes_load)
set_tests_properties(fuzz.notes_load PROPERTIES TIMEOUT 120)
