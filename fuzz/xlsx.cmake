# Fuzz targets of the workbook readers: .xlsx from memory, .xls through an in-memory file.
morvex_fuzz_target(xlsx_reader_fuzz
  SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/xlsx_reader.cpp"
  LIBS morvex_xlsx
  CORPUS xlsx)
morvex_fuzz_target(xls_reader_fuzz
  SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/xls_reader.cpp"
  LIBS morvex_xlsx
  CORPUS xls)
