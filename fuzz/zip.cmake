# Fuzz target of the zip reader (packages, setup archives, spreadsheets).
morvex_fuzz_target(zip_reader_fuzz
  SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/zip_reader_fuzz.cpp"
  LIBS morvex_platform
  CORPUS zip)
