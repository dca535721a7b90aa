# The ini reader takes files from other parties (a project package's "Config.ini").
morvex_fuzz_target(ini_reader_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ini_reader_fuzz.cpp LIBS morvex_platform CORPUS ini)
