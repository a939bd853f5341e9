# GoogleTest built from the system's source for whichever target this preset builds.
# With SUITE_TESTS off no test is registered and GoogleTest is not needed.
if(SUITE_TESTS)
  enable_testing()
  set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest source tree")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  if(WIN32)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  endif()
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# The disassembler of the preset's target, for the code checks and the archive test.
find_program(SUITE_OBJDUMP NAMES ${CMAKE_OBJDUMP} objdump REQUIRED)

# The main of every test program: each case runs in a folder of its own.
if(SUITE_TESTS)
  add_library(suite_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/case_folder_main.cpp)
  target_link_libraries(suite_test_main PUBLIC GTest::gtest)
  include(GoogleTest)
endif()

# suite_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT <seconds>] [SERIAL])
# One test program, whose cases CTest runs as tests of their own, named
# <name>.<Suite>.<Case> (under Wine on the Windows presets), so that `ctest -R` picks one
# case and a failure names its case. The cases are listed when CTest starts (the
# program run with --gtest_list_tests, through Wine on the Windows presets), so building
# needs no Wine. TIMEOUT bounds each case (600 s); SERIAL runs the program's cases one
# at a time (cases that open windows on one display, and would find each other's).
function(suite_add_test name)
  cmake_parse_arguments(T "SERIAL" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT SUITE_TESTS)
    # Declared for the directories that set its properties; never built or run.
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
    add_test(NAME ${name} COMMAND ${name})
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  suite_wine_display_fixtures_here()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TEST_BIN})
  target_link_libraries(${name} PRIVATE ${T_LIBS} suite_test_main)
  # Each test program runs in a folder of its own (and each case in one of its own
  # under it), so files it writes (results files appended to by the code under test)
  # never meet those of a test running beside it.
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  file(MAKE_DIRECTORY ${workdir})
  set(properties LABELS unit TIMEOUT ${T_TIMEOUT})
  if(T_SERIAL)
    list(APPEND properties RESOURCE_LOCK ${name})
  endif()
  if(WIN32)
    suite_add_wine_display_fixture(wine_display "")
    list(APPEND properties FIXTURES_REQUIRED wine_display)
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX ${name}.
    EXTRA_ARGS --gtest_brief=1
    WORKING_DIRECTORY ${workdir}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 600
    PROPERTIES ${properties})
endfunction()

# suite_check_instruction_set(<deliverable> [SSE <function>...] [SSE2 <function>...])
# 32-bit presets: disassembles the deliverable and fails when an SSE instruction stands
# outside the listed SSE or SSE2 functions, an SSE2 instruction outside the SSE2 ones, or
# any MMX or later instruction anywhere (scripts/check_instruction_set.py). List only
# functions that the program reaches after it found HasSSE (SSE) or HasSSE2 (SSE2).
function(suite_check_instruction_set target)
  suite_wine_display_fixtures_here()
  if(NOT SUITE_BITS EQUAL 32)
    return()
  endif()
  cmake_parse_arguments(C "" "" "SSE;SSE2" ${ARGN})
  add_test(NAME ${target}_instruction_set
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check_instruction_set.py
            ${SUITE_OBJDUMP} $<TARGET_FILE:${target}> --sse ${C_SSE} --sse2 ${C_SSE2})
  set_tests_properties(${target}_instruction_set PROPERTIES LABELS "unit")
endfunction()
# The check itself, on a fixture of known instructions (once, on the Linux 32-bit preset).
if(SUITE_BITS EQUAL 32 AND NOT WIN32)
  add_test(NAME instruction_set_check
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/tests/check_instruction_set_test.sh
            ${Python3_EXECUTABLE} objdump as)
  set_tests_properties(instruction_set_check PROPERTIES LABELS "unit")
endif()
# The kernel-code check on listings of known instructions (once, on the Linux 64-bit preset).
if(SUITE_BITS EQUAL 64 AND NOT WIN32)
  add_test(NAME kernel_code_check
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/tests/kernel_code_test.py ${CMAKE_CXX_COMPILER})
  set_tests_properties(kernel_code_check PROPERTIES LABELS "unit")
endif()

# The links between the README and the documents in docs/ (once, on the Linux 64-bit preset).
if(SUITE_BITS EQUAL 64 AND NOT WIN32)
  add_test(NAME doc_links
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/tests/doc_links_test.py ${PROJECT_SOURCE_DIR})
  set_tests_properties(doc_links PROPERTIES LABELS "unit")
endif()

# suite_check_kernel_code(<test> FILE <target> TABLE <macro> HEADER <header>
#                         [DEFINITIONS_FROM <target>])
# Disassembles the target's file and checks every kernel of the table <macro> in
# <header> (rows X(function, label, shape, count, bytes, step)) against its shape
# (scripts/check_kernel_code.py). The table is expanded by this preset's compiler with its
# flags and the compile definitions of DEFINITIONS_FROM (default: the target), so it
# holds exactly the rows and widths that the target was built with.
function(suite_check_kernel_code name)
  cmake_parse_arguments(K "" "FILE;TABLE;HEADER;DEFINITIONS_FROM" "" ${ARGN})
  suite_wine_display_fixtures_here()
  if(NOT K_DEFINITIONS_FROM)
    set(K_DEFINITIONS_FROM ${K_FILE})
  endif()
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
  set(definitions "$<TARGET_PROPERTY:${K_DEFINITIONS_FROM},COMPILE_DEFINITIONS>")
  add_test(NAME ${name}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check_kernel_code.py
            --objdump ${SUITE_OBJDUMP} --object $<TARGET_FILE:${K_FILE}> --bits ${SUITE_BITS}
            --header ${K_HEADER} --table ${K_TABLE}
            -- ${CMAKE_CXX_COMPILER} ${flags} -I${PROJECT_SOURCE_DIR}
            "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},;-D>>"
    COMMAND_EXPAND_LISTS)
  set_tests_properties(${name} PROPERTIES LABELS "unit")
endfunction()

# The environment every test runs in, set when CTest starts (before the test programs
# are asked for their cases):
# - Tests run side by side on a machine that is busy by design, so the programs' check
#   for a quiet machine would warn in every run: it is switched off for all tests (the
#   variable reaches programs under Wine too). The test of the warning itself unsets it.
# - The caller's Wine prefix, X display and tmux session are not the tests' own: with
#   them every Windows test would run in one prefix, and a window test could find
#   another program's windows. Nor are the caller's Wine settings (a 32-bit prefix,
#   debug channels on standard error) or test filter. The tests' prefixes are SUITE_WINEPREFIX (scripts/test.sh
#   sets one for all presets; else one of this build tree) and those the tests name,
#   each with a virtual display of its own (cmake/wine_displays.cmake); the tmux tests
#   run servers of their own.
# - The tests run in one locale, C.UTF-8, whatever the caller's LANG, LC_ALL or
#   LANGUAGE: the texts they compare are the programs' own and the system's in English
#   (strerror, bash), Wine needs a UTF-8 character set to pass file names that are not
#   ASCII, and bash warns on standard error of a locale the system lacks.
file(WRITE ${CMAKE_BINARY_DIR}/test_environment.cmake
  "set(ENV{SUITE_QUIET_CHECK} off)\n"
  "foreach(variable WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES GTEST_FILTER)\n"
  "  unset(ENV{\${variable}})\n"
  "endforeach()\n"
  "unset(ENV{DISPLAY})\n"
  "set(ENV{LC_ALL} C.UTF-8)\n"
  "unset(ENV{LANGUAGE})\n"
  "unset(ENV{TMUX})\n"
  "if(\"\$ENV{SUITE_WINEPREFIX}\" STREQUAL \"\")\n"
  "  set(ENV{SUITE_WINEPREFIX} \"${CMAKE_BINARY_DIR}/wineprefix\")\n"
  "endif()\n")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
             ${CMAKE_BINARY_DIR}/test_environment.cmake)
