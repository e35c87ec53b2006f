# The month view's cost per step: NextMonth (DrawMonth inside) and composing
# the frame, on the headless screen, with no notes and with 10,000.
vesta_bench(bench_month SOURCES ${CMAKE_CURRENT_LIST_DIR}/month_bench.cpp LIBS vesta_app)
