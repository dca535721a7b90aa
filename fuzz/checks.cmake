# The check engine reads rule files and evaluates the expressions in them and in fee bases.
morvex_fuzz_target(rule_file_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rule_file_fuzz.cpp
                   LIBS morvex_checks CORPUS rule_file)
morvex_fuzz_target(expression_parser_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/expression_parser_fuzz.cpp
                   LIBS morvex_checks CORPUS expression_parser)
