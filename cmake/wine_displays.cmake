# The virtual displays of the Windows presets, as CTest fixtures. All Wine programs of
# one prefix share that prefix's display (scripts/display.sh), so every test of a Windows
# preset requires the fixture of the prefix it runs in: the suite's prefix, or the one
# its ENVIRONMENT names in SUITE_WINEPREFIX. Per prefix, a setup test makes the prefix
# and starts its display, and a cleanup test ends its Wine server and display after the
# last test that needed them (scripts/wine_display_fixture.sh), so that a test run, of
# all tests or of one, leaves no display behind.

# suite_wine_display_fixtures_here(): called by every function that adds tests; gives
# the tests of the calling directory their fixtures once that directory has been read.
function(suite_wine_display_fixtures_here)
  if(NOT WIN32)
    return()
  endif()
  get_property(deferred DIRECTORY PROPERTY SUITE_WINE_DISPLAYS)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY SUITE_WINE_DISPLAYS ON)
    cmake_language(DEFER CALL suite_require_wine_displays)
  endif()
endfunction()

function(suite_add_wine_display_fixture fixture prefix)
  get_property(added GLOBAL PROPERTY SUITE_FIXTURE_${fixture})
  if(added)
    return()
  endif()
  set_property(GLOBAL PROPERTY SUITE_FIXTURE_${fixture} ON)
  foreach(step start stop)
    add_test(NAME ${fixture}_${step}
      COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/wine_display_fixture.sh ${step})
    set_tests_properties(${fixture}_${step} PROPERTIES LABELS "wine_display" TIMEOUT 300)
    if(prefix)
      set_tests_properties(${fixture}_${step} PROPERTIES ENVIRONMENT "SUITE_WINEPREFIX=${prefix}")
    endif()
  endforeach()
  set_tests_properties(${fixture}_start PROPERTIES FIXTURES_SETUP ${fixture})
  set_tests_properties(${fixture}_stop PROPERTIES FIXTURES_CLEANUP ${fixture})
endfunction()

function(suite_require_wine_displays)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} LABELS labels)
    if("wine_display" IN_LIST labels)
      continue()
    endif()
    get_test_property(${test} ENVIRONMENT environment)
    set(prefix "")
    foreach(entry IN LISTS environment)
      if(entry MATCHES "^SUITE_WINEPREFIX=(.+)$")
        set(prefix "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    if(prefix)
      get_filename_component(name "${prefix}" NAME)
      string(REGEX REPLACE "^wineprefix[-_]?" "" name "${name}")
      string(REGEX REPLACE "[^A-Za-z0-9]+" "_" name "${name}")
      set(fixture wine_display_${name})
    else()
      set(fixture wine_display)
    endif()
    suite_add_wine_display_fixture(${fixture} "${prefix}")
    get_test_property(${test} FIXTURES_REQUIRED required)
    if(NOT required)
      set(required "")
    endif()
    list(APPEND required ${fixture})
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "${required}")
  endforeach()
endfunction()

# Once every directory has been read: a directory whose tests were added without one of
# the suite's functions would run them without a display fixture.
function(suite_check_wine_display_fixtures dir)
  get_property(tests DIRECTORY ${dir} PROPERTY TESTS)
  get_property(deferred DIRECTORY ${dir} PROPERTY SUITE_WINE_DISPLAYS)
  if(tests AND NOT deferred)
    message(FATAL_ERROR "${dir} adds tests but never calls suite_wine_display_fixtures_here(): "
                        "its Windows tests would have no display fixture")
  endif()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    suite_check_wine_display_fixtures(${sub})
  endforeach()
endfunction()

if(WIN32)
  suite_wine_display_fixtures_here()
  cmake_language(DEFER CALL suite_check_wine_display_fixtures ${PROJECT_SOURCE_DIR})
endif()
