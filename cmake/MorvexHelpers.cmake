# CMake functions shared by the code folders: shared objects, tests, fuzz targets.

# morvex_shared_object(<target> <file name without .so> SOURCES ... LIBS ...
#                      [VERSION_SCRIPT <file>])
# Builds one of the two shared objects that morvex loads with dlopen from its program
# folder: no "lib" prefix, no SONAME, hidden visibility, and -fno-gnu-unique so that
# dlclose really unloads it. A version script, when given, names the only symbols
# the object exports.
function(morvex_shared_object target file_name)
  cmake_parse_arguments(ARG "" "VERSION_SCRIPT" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME "${file_name}"
    SUFFIX ".so"
    NO_SONAME ON
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY "${MORVEX_PROGRAM_DIR}")
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  # clang links the sanitizer runtimes statically into executables only, so a
  # sanitized or fuzzing clang build leaves their symbols to the host.
  if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (MORVEX_SANITIZE OR MORVEX_FUZZ)))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  if(ARG_LIBS)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  endif()
  if(ARG_VERSION_SCRIPT)
    get_filename_component(script "${ARG_VERSION_SCRIPT}" ABSOLUTE)
    target_link_options(${target} PRIVATE "-Wl,--version-script=${script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
  endif()
endfunction()

# morvex_add_test(<name> SOURCES ... LIBS ... [QT])
# One GoogleTest executable registered with CTest, linked with the shared test support.
# Tests find the program folder, the source tree and the fixtures through compile
# definitions. QT tests run on the offscreen platform.
set(MORVEX_LSAN_SUPPRESSIONS "${CMAKE_SOURCE_DIR}/tests/lsan.supp" CACHE INTERNAL "")
# Seconds after which CTest stops a test that hangs: as long as a whole CI run, so that
# only a hang ever reaches it, however busy the machine.
set(MORVEX_TEST_HANG_LIMIT 1800 CACHE INTERNAL "")
function(morvex_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} morvex_test_support morvex_test_main
                        GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    MORVEX_PROGRAM_DIR="${MORVEX_PROGRAM_DIR}/"
    MORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}/"
    MORVEX_BINARY_DIR="${CMAKE_BINARY_DIR}/"
    MORVEX_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures/")
  add_test(NAME ${name} COMMAND ${name})
  # intercept_tls_get_addr=0: GCC 12's leak checker misreads the dynamic TLS blocks that
  # glibc 2.36 allocates for dlopen'ed modules as ranges at
  # garbage addresses, and its tracer then crashes at exit ("Tracer caught signal 11",
  # "DTLS 9 at 0x1036-0x800002138"), depending only on the layout of the test binary.
  # Not scanning those blocks can only report more leaks, never hide one.
  set(env
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_odr_violation=0:intercept_tls_get_addr=0"
    "LSAN_OPTIONS=suppressions=${MORVEX_LSAN_SUPPRESSIONS}:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "QT_QPA_PLATFORM=offscreen")
  # Exit code 77 (tests/support/test_main.cpp): some tests were skipped and none failed.
  # The time-out only stops a test that hangs: no test may need it to fail, and it is
  # as long as the whole CI run.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" SKIP_RETURN_CODE 77
                       TIMEOUT ${MORVEX_TEST_HANG_LIMIT})
endfunction()
