# Loading CAL.DAT: no input may crash it, and what is saved loads back.
file(GLOB notes_load_sources CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/notes/*.cpp ${CMAKE_SOURCE_DIR}/src/core/*.cpp)
vesta_fuzz(notes_load SECONDS 15 MAX_LEN 65536
  SOURCES ${notes_load_sources} ${CMAKE_SOURCE_DIR}/src/sys/errors.cpp
          ${CMAKE_SOURCE_DIR}/src/sys/cp437.cpp)
