# Install rules of the deliverables and the release archive that CPack makes of them.
#
# cmake --install build/<preset> --prefix DIR [--strip]
#   every deliverable in DIR/bin, README.md, docs/ and QUICKSTART.txt in DIR/share/doc/<project>.
# cpack --config build/<preset>/CPackConfig.cmake (scripts/release.sh does all presets)
#   <project>-<version>-<preset>: on Linux a .tar.gz of the installed tree; on Windows a
#   .zip of the .exe files with README.txt (the quick-start, CRLF) beside them, so that a
#   program started from the unpacked folder writes its results file there.
# Archived programs are stripped: the Windows builds link static runtime libraries that
# carry debug sections.

include(GNUInstallDirs)

if(WIN32)
  set(SUITE_PRESET win${SUITE_BITS})
  set(suite_platform windows)
  set(suite_newlines CRLF)
else()
  set(SUITE_PRESET linux${SUITE_BITS})
  set(suite_platform linux)
  set(suite_newlines LF)
endif()
set(SUITE_PACKAGE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${SUITE_PRESET})

# suite_install_deliverable(<target>): installs a deliverable program. Windows builds
# also put it, outside a plain install, into the flat layout of the .zip.
function(suite_install_deliverable target)
  if(NOT TARGET ${target})
    return()  # not built on this platform (add_windowed_program says so)
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  if(WIN32)
    install(TARGETS ${target} RUNTIME DESTINATION . COMPONENT zip EXCLUDE_FROM_ALL)
  endif()
  set_property(GLOBAL APPEND PROPERTY SUITE_DELIVERABLES ${target})
endfunction()

# The quick-start: what each program does, how long it runs, where its results go and
# how runs are compared, with the program names and the starting notes of this platform.
set(SUITE_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(suite_template ${SUITE_PACKAGING_DIR}/quickstart.txt.in)
set(suite_notes ${SUITE_PACKAGING_DIR}/quickstart-${suite_platform}.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${suite_template} ${suite_notes})
set(SUITE_EXE ${CMAKE_EXECUTABLE_SUFFIX})
if(WIN32)
  set(SUITE_RUNNER run-suite.cmd)
else()
  set(SUITE_RUNNER bin/run-suite.sh)
endif()
file(READ ${suite_notes} suite_notes_text)
string(CONFIGURE "${suite_notes_text}" SUITE_STARTING_NOTES @ONLY)
if(SUITE_BITS EQUAL 64)
  set(SUITE_BUS_PROGRAMS "quindle64${SUITE_EXE} (64-bit data words), quindle64i${SUITE_EXE} (32-bit data words)")
else()
  set(SUITE_BUS_PROGRAMS "quindle32${SUITE_EXE}")
endif()
# dunmo64 has no x87 kernels; dunmo32 uses them only on a processor without SSE.
if(SUITE_BITS EQUAL 64)
  set(SUITE_CPU_RATES "integer MIPS and SSE MFLOPS")
else()
  set(SUITE_CPU_RATES "integer MIPS and SSE MFLOPS\n    (x87 MFLOPS on a processor without SSE)")
endif()
set(SUITE_QUICKSTART ${CMAKE_BINARY_DIR}/doc/QUICKSTART.txt)
# The text is filled in first and then written with the platform's line ends, so that
# the lines of the notes get them too (configure_file would leave their newlines as
# they are).
file(READ ${suite_template} suite_text)
string(CONFIGURE "${suite_text}" suite_text @ONLY)
file(CONFIGURE OUTPUT ${SUITE_QUICKSTART} CONTENT "${suite_text}"
     @ONLY NEWLINE_STYLE ${suite_newlines})

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${SUITE_QUICKSTART}
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
# The documents beside the README, where its links lead.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        COMPONENT programs FILES_MATCHING PATTERN "*.md")
if(WIN32)
  install(FILES ${SUITE_QUICKSTART} DESTINATION . RENAME README.txt
          COMPONENT zip EXCLUDE_FROM_ALL)
endif()

# run-suite.cmd (Windows) and bin/run-suite.sh (Linux, also what scripts/run.sh runs):
# the whole suite (N times), then the report page and its headline figures, with one
# command. Both are tested with stand-ins in the programs' places.
add_executable(run_suite_stand_in ${SUITE_PACKAGING_DIR}/tests/stand_in.cpp)
set_target_properties(run_suite_stand_in PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TEST_BIN})
if(WIN32)
  set(SUITE_RUN_SCRIPT ${CMAKE_BINARY_DIR}/run-suite.cmd)
  configure_file(${SUITE_PACKAGING_DIR}/run-suite.cmd.in ${SUITE_RUN_SCRIPT} @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${SUITE_RUN_SCRIPT} DESTINATION . COMPONENT zip EXCLUDE_FROM_ALL)
  set(suite_run_runner ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)
else()
  set(SUITE_RUN_SCRIPT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/run-suite.sh)
  configure_file(${SUITE_PACKAGING_DIR}/run-suite.sh.in ${SUITE_RUN_SCRIPT} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  install(PROGRAMS ${SUITE_RUN_SCRIPT} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  set(suite_run_runner -)
endif()
add_test(NAME run_suite_script
  COMMAND bash ${SUITE_PACKAGING_DIR}/tests/run_suite_test.sh ${suite_run_runner}
          ${SUITE_RUN_SCRIPT} $<TARGET_FILE:run_suite_stand_in> $<TARGET_FILE:benchreport>
          ${PROJECT_SOURCE_DIR}/report/tests/fixtures/linux64 ${SUITE_BITS})
if(WIN32)
  set_tests_properties(run_suite_script PROPERTIES LABELS "wine;end_to_end" TIMEOUT 300)
else()
  set_tests_properties(run_suite_script PROPERTIES LABELS "end_to_end" TIMEOUT 300)
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${SUITE_PACKAGE_NAME})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "x86 benchmark programs: Whetstone, memory, bus and CPU speed")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL zip)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR TGZ)
endif()
include(CPack)

# The archive unpacked into an empty folder and one program run from there; the list of
# deliverables is known once every directory has been read.
function(suite_add_archive_test)
  get_property(deliverables GLOBAL PROPERTY SUITE_DELIVERABLES)
  list(JOIN deliverables " " deliverables)
  if(WIN32)
    set(runner ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)
  else()
    set(runner "")
  endif()
  # A short bus speed run (a few seconds) in place of a full one.
  add_test(NAME release_archive_${SUITE_PRESET}
    COMMAND ${CMAKE_COMMAND} -E env "ARCHIVE_RUNNER=${runner}" "ARCHIVE_OBJDUMP=${SUITE_OBJDUMP}"
            bash ${SUITE_PACKAGING_DIR}/tests/unpack_and_run.sh
            ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}/CPackConfig.cmake ${SUITE_PACKAGE_NAME}
            ${SUITE_OS} ${CMAKE_INSTALL_DOCDIR} "${deliverables}"
            quindle${SUITE_BITS}${SUITE_EXE} Quindle.txt a m 5 p 1)
  set_tests_properties(release_archive_${SUITE_PRESET} PROPERTIES
    LABELS "end_to_end;release" TIMEOUT 600)
endfunction()
cmake_language(DEFER CALL suite_add_archive_test)

# The target `deliverables`: every deliverable program and benchreport, and nothing
# that only the tests or benchmarks use (scripts/run.sh builds this).
function(suite_add_deliverables_target)
  get_property(deliverables GLOBAL PROPERTY SUITE_DELIVERABLES)
  add_custom_target(deliverables)
  add_dependencies(deliverables ${deliverables})
endfunction()
cmake_language(DEFER CALL suite_add_deliverables_target)
