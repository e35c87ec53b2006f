vesta_bench(bench_textbox SOURCES ${CMAKE_CURRENT_LIST_DIR}/textbox_bench.cpp LIBS vesta_ui)
# The Notepad on a 30 MB note: opening it, a key, OK.
vesta_bench(bench_notepad SOURCES ${CMAKE_CURRENT_LIST_DIR}/textbox_notepad_bench.cpp LIBS vesta_app)
# A 300 kB paste into the Notepad of the real program in a pseudo-terminal.
add_executable(bench_paste ${CMAKE_CURRENT_LIST_DIR}/textbox_paste_bench.cpp)
target_link_libraries(bench_paste PRIVATE util)
target_compile_definitions(bench_paste PRIVATE VESTA_BINARY="$<TARGET_FILE:vesta>")
add_dependencies(bench_paste vesta)
