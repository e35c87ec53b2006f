vesta_bench(bench_cli SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cli_bench.cpp LIBS vesta_cli)
