# Fuzz target of the PDF library: every PDF it reads comes from outside.
morvex_fuzz_target(pdfops_load_fuzz
  SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/pdfops_load.cc"
  LIBS pdfops_core
  CORPUS pdfops_load)
target_compile_definitions(pdfops_load_fuzz PRIVATE
  MORVEX_FONT_ALIAS_FILE="${CMAKE_SOURCE_DIR}/resources/fonts/morvex-fonts.conf")
pdfops_use_qpdf_standard(pdfops_load_fuzz)
