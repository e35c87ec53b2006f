# The terminal input decoder: well-formed events from any bytes at any times.
vesta_fuzz(input_decoder SECONDS 10 MAX_LEN 4096
  SOURCES ${CMAKE_SOURCE_DIR}/src/term/input.cpp ${CMAKE_SOURCE_DIR}/src/sys/cp437.cpp
          ${CMAKE_SOURCE_DIR}/src/sys/charset.cpp)
