# The exchange file reader takes tender bills and pricing files from other parties.
morvex_fuzz_target(exchange_reader
  SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/exchange_reader.cpp"
  LIBS morvex_exchange
  CORPUS exchange)
