# The floor: a static program that writes a first frame it is given and exits.
# Built alike in every build: none of the tree's sanitizer options.
add_executable(bench_floor ${CMAKE_CURRENT_LIST_DIR}/floor.cpp)
set_target_properties(bench_floor PROPERTIES COMPILE_OPTIONS "-fno-exceptions;-fno-rtti" LINK_OPTIONS "-static")
set_target_properties(bench_floor PROPERTIES LINKER_LANGUAGE C)
# Terminal figures: first frame beside the floor's, bytes per step, CPU,
# memory, start-up and quit at scale, measured on the real program in a
# pseudo-terminal.
add_executable(bench_terminal ${CMAKE_CURRENT_LIST_DIR}/term_bench.cpp)
target_link_libraries(bench_terminal PRIVATE vesta_app util)
target_include_directories(bench_terminal PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(bench_terminal PRIVATE VESTA_BINARY="$<TARGET_FILE:vesta>"
                                                  BENCH_FLOOR="$<TARGET_FILE:bench_floor>")
add_dependencies(bench_terminal vesta bench_floor)
