# The import merges exchange files from other parties into the open project: the
# library's reader and section import, then the 21 import steps in both modes.
morvex_fuzz_target(import_merge
  SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/import_merge.cpp"
  LIBS morvex_exchange morvex_import
  CORPUS import_merge)
