# suite_windows_resources(<target> <description>)
#
# On Windows, gives a program a version resource (product, description and version) and
# an application manifest that declares the Windows versions it supports (Vista to 11,
# so that the system reports its true version to it) and asks for no elevation; its
# release build carries no debug sections (the symbol table stays, for the code checks).
# Also registers a test that reads both back from the built program. Elsewhere it does
# nothing. The version is SUITE_VERSION (1.1.0 unless set before this file is included).
#
# suite_windows_version_test(<target>)
#
# A test that runs the console program under Wine set to report Windows 10, in a Wine
# prefix of its own, and checks that the operating-system line of the record it appends
# to Whets.txt names version 10.0: the manifest is what lets the system tell the truth.

if(NOT DEFINED SUITE_VERSION)
  set(SUITE_VERSION 1.1.0)
endif()
set(SUITE_PRODUCT "x86 Benchmark Suite")
set(SUITE_WINDOWS_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/windows)

function(suite_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  # The binary version fields hold four numbers: 1.1.0 is 1,1,0,0.
  string(REGEX MATCHALL "[0-9]+" numbers "${SUITE_VERSION}")
  list(APPEND numbers 0 0 0 0)
  list(SUBLIST numbers 0 4 numbers)
  list(JOIN numbers "," SUITE_RC_VERSION_COMMAS)
  list(JOIN numbers "." SUITE_RC_VERSION4)
  get_target_property(SUITE_RC_NAME ${target} OUTPUT_NAME)
  if(NOT SUITE_RC_NAME)
    set(SUITE_RC_NAME ${target})
  endif()
  set(SUITE_RC_DESCRIPTION "${description}")
  set(SUITE_RC_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${SUITE_WINDOWS_RESOURCE_DIR}/program.manifest.in ${SUITE_RC_MANIFEST} @ONLY)
  configure_file(${SUITE_WINDOWS_RESOURCE_DIR}/version.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${SUITE_RC_MANIFEST})
  target_sources(${target} PRIVATE ${rc})
  target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-Wl,--strip-debug>)
  suite_wine_display_fixtures_here()

  add_test(NAME ${target}_windows_resources
    COMMAND python3 ${SUITE_WINDOWS_RESOURCE_DIR}/check_resources.py $<TARGET_FILE:${target}>
            --description "${description}" --version ${SUITE_VERSION}
            --product "${SUITE_PRODUCT}" --name ${SUITE_RC_NAME}
            $<$<CONFIG:Release,MinSizeRel>:--no-debug-sections>)
  set_tests_properties(${target}_windows_resources PROPERTIES LABELS "unit;resources")
endfunction()

function(suite_windows_version_test target)
  if(NOT WIN32)
    return()
  endif()
  suite_wine_display_fixtures_here()
  add_test(NAME ${target}_reports_windows_10
    COMMAND bash ${SUITE_WINDOWS_RESOURCE_DIR}/check_reported_version.sh
            ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh $<TARGET_FILE:${target}>)
  set_tests_properties(${target}_reports_windows_10 PROPERTIES LABELS "wine" TIMEOUT 300
    RESOURCE_LOCK wine_windows_10
    ENVIRONMENT "SUITE_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-windows10")
endfunction()
