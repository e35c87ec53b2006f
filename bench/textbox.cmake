vesta_bench(bench_textbox SOURCES ${CMAKE_CURRENT_LIST_DIR}/textbox_bench.cpp LIBS vesta_ui)
