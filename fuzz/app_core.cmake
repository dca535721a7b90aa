# Fuzz targets of the project window's files: the attributes file "ATemp.arr" and the
# grid templates.
morvex_fuzz_target(attributes_file
  SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/attributes_file.cpp"
  LIBS morvex_app_core
  CORPUS attributes_file)
morvex_fuzz_target(grid_template
  SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/grid_template.cpp"
  LIBS morvex_grid
  CORPUS grid_template)
