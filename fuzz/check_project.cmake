# The checks run over project files of other parties: every built-in check, the
# calculation modules and the shipped expression rules over any loadable "ATemp.dat".
morvex_fuzz_target(check_project_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/check_project_fuzz.cpp
                   LIBS morvex_checks CORPUS check_project)
target_compile_definitions(check_project_fuzz PRIVATE MORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}/")
