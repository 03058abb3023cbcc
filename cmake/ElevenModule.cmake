# eleven_library(NAME DIR [EXCLUDE regex] [DEPS targets...]): one static library from every
# .cpp below DIR. New source files are picked up without editing the build.
function(eleven_library name dir)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  else()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# eleven_tool(NAME SOURCES... DEPS ...): a command-line tool in build/bin, with the shared command-line
# conventions of tools/cli.
function(eleven_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} eleven_tool_cli)
endfunction()

# eleven_add_child_folders(): adds every folder beside the calling CMakeLists.txt that has one.
function(eleven_add_child_folders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# eleven_share_precompiled_headers(): the sanitizer test build reads the headers nearly every source
# includes from precompiled headers instead of parsing them for each source (parsed, they were half of
# the CPU time of that build): the standard headers of eleven_std_headers for every target compiled
# with the build's common options, and those with GoogleTest's (eleven_test_environment) for every
# target compiled as the test programs are. A target compiled otherwise (the thread sanitizer's
# programs) parses its headers itself. The Release and fuzz builds use none, so a
# missing #include still fails there. Called once, after every target exists.
function(eleven_share_precompiled_headers)
  get_target_property(common_options eleven_std_headers COMPILE_OPTIONS)
  set(test_options "")
  if(TARGET eleven_test_environment)
    get_target_property(test_options eleven_test_environment COMPILE_OPTIONS)
  endif()
  eleven_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR own OR reused)
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(options STREQUAL common_options)
      set(holder eleven_std_headers)
    elseif(options STREQUAL test_options)
      set(holder eleven_test_environment)
    else()
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${holder})
    # SDL's flags define _REENTRANT for what links the platform; a header precompiled without it is
    # refused where it is defined. Every target sharing a header defines it (with glibc it changes
    # nothing: _GNU_SOURCE already asks for more).
    target_compile_definitions(${target} PRIVATE _REENTRANT)
  endforeach()
endfunction()

# eleven_targets_below(DIR OUT): every target defined in DIR and the folders added below it.
function(eleven_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    eleven_targets_below(${child} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
