# The RTF reader takes the notes inside project packages from the other party.
morvex_fuzz_target(rtf_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rtf_reader.cpp
                   LIBS morvex_rtf CORPUS rtf)
