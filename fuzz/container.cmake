# The container file reader takes "ATemp.dat" from project packages of other parties.
morvex_fuzz_target(container_read_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/container_read_fuzz.cpp LIBS morvex_data CORPUS container)
