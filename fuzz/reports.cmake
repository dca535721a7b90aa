# The report engine reads templates (files that users copy between machines) and the
# expressions inside them.
morvex_fuzz_target(report_template_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/report_template.cpp
                   LIBS morvex_reports_engine CORPUS report_template)
morvex_fuzz_target(report_expr_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/report_expr.cpp
                   LIBS morvex_reports_engine CORPUS report_expr)
