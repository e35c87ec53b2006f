# Terminal figures: first frame, bytes per step, peak memory, measured on the
# real program in a pseudo-terminal.
add_executable(bench_terminal ${CMAKE_CURRENT_LIST_DIR}/term_bench.cpp)
target_link_libraries(bench_terminal PRIVATE vesta_app util)
target_include_directories(bench_terminal PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(bench_terminal PRIVATE VESTA_BINARY="$<TARGET_FILE:vesta>")
add_dependencies(bench_terminal vesta)
