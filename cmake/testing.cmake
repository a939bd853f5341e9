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

# suite_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...])
# One test program, run by CTest as one test (under Wine on the Windows presets).
function(suite_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT SUITE_TESTS)
    # Declared for the directories that set its properties; never built or run.
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
    add_test(NAME ${name} COMMAND ${name})
    return()
  endif()
  suite_wine_display_fixtures_here()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TEST_BIN})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  # Each test program runs in a folder of its own, so files it writes (results files
  # appended to by the code under test) never meet those of a test running beside it.
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  file(MAKE_DIRECTORY ${workdir})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${workdir})
  set_tests_properties(${name} PROPERTIES LABELS "unit;${T_LABELS}" TIMEOUT 600)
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

# Tests run side by side on a machine that is busy by design, so the programs' check
# for a quiet machine would warn in every run: CTest switches it off for all tests
# (the variable reaches programs under Wine too). The test of the warning itself
# unsets it.
file(WRITE ${CMAKE_BINARY_DIR}/quiet_check_off.cmake "set(ENV{SUITE_QUIET_CHECK} off)\n")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
             ${CMAKE_BINARY_DIR}/quiet_check_off.cmake)
