# add_windowed_program(<target> KIND memory|bus|cpu SOURCES ... [LIBS ...] [DESCRIPTION text])
#
# A windowed deliverable in ${CMAKE_BINARY_DIR}/bin: the given sources and libraries on
# the shell (shell_display, shell_core, measure). On Windows it is a GUI program with
# WinMain and the resource script of its kind and word size, generated at build time
# from the shell's template tables, its version resource and manifest; on Linux it takes
# the terminal display's main.

set(SHELL_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

if(WIN32)
  # The resource-script writer runs on the build machine, so it is compiled with the
  # host compiler rather than as a target of this (cross) build.
  find_program(SHELL_HOST_CXX NAMES c++ g++ REQUIRED)
  set(SHELL_RC_WRITER ${CMAKE_BINARY_DIR}/shell/rc_writer)
  set(SHELL_RC_WRITER_SOURCES ${SHELL_SOURCE_DIR}/resources/rc_writer.cpp ${SHELL_TEMPLATE_SOURCES})
  add_custom_command(OUTPUT ${SHELL_RC_WRITER}
    COMMAND ${SHELL_HOST_CXX} -std=c++17 -O1 -I${PROJECT_SOURCE_DIR}
            ${SHELL_RC_WRITER_SOURCES} -o ${SHELL_RC_WRITER}
    DEPENDS ${SHELL_RC_WRITER_SOURCES} ${SHELL_SOURCE_DIR}/templates.h ${SHELL_SOURCE_DIR}/shell.h
            ${SHELL_SOURCE_DIR}/resources/shared.h
    COMMENT "Building the resource-script writer for the build machine"
    VERBATIM)
  add_custom_target(shell_rc_writer ALL DEPENDS ${SHELL_RC_WRITER})
  # The functions below run in the programs' own directories, which do not see this
  # directory's variables.
  set_property(GLOBAL PROPERTY SHELL_RC_WRITER ${SHELL_RC_WRITER})
endif()

# shell_resource_script(<out-var> <kind> <name>): generates <name>.rc (and its icon) in
# the calling directory's binary dir and returns the script's path.
function(shell_resource_script out kind name)
  get_property(writer GLOBAL PROPERTY SHELL_RC_WRITER)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  set(ico ${CMAKE_CURRENT_BINARY_DIR}/${name}_icon.ico)
  add_custom_command(OUTPUT ${rc} ${ico}
    COMMAND ${writer} ${kind} ${SUITE_BITS} ${rc} ${ico}
    DEPENDS ${writer} shell_rc_writer
    COMMENT "Generating the resources of ${name}"
    VERBATIM)
  set(${out} ${rc} PARENT_SCOPE)
endfunction()

# The description in each program's version resource, unless DESCRIPTION gives one.
set(SHELL_DESCRIPTION_memory "Kestrum multi-thread serial/random memory speed test")
set(SHELL_DESCRIPTION_bus "Quindle multi-thread bus speed test")
set(SHELL_DESCRIPTION_cpu "Dunmo multi-thread CPU identification and speed test")

function(add_windowed_program target)
  cmake_parse_arguments(W "" "KIND;DESCRIPTION" "SOURCES;LIBS" ${ARGN})
  if(NOT W_KIND MATCHES "^(memory|bus|cpu)$")
    message(FATAL_ERROR "add_windowed_program(${target}): KIND must be memory, bus or cpu")
  endif()
  if(NOT W_DESCRIPTION)
    set(W_DESCRIPTION "${SHELL_DESCRIPTION_${W_KIND}}, ${SUITE_BITS}-bit")
  endif()
  if(NOT TARGET shell_display)
    message(FATAL_ERROR "add_windowed_program(${target}): no display backend on this platform")
  endif()
  add_executable(${target} ${W_SOURCES})
  target_link_libraries(${target} PRIVATE ${W_LIBS} shell_display shell_core measure)
  suite_program_identity(${target})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(WIN32)
    shell_resource_script(rc ${W_KIND} ${target})
    target_sources(${target} PRIVATE ${rc})
    target_link_libraries(${target} PRIVATE shell_entry)
    add_dependencies(${target} shell_rc_writer)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    suite_windows_resources(${target} "${W_DESCRIPTION}")
  endif()
endfunction()
