# eleven_library(NAME DIR [EXCLUDE regex] [DEPS targets...]): one static library from every
# .cpp below DIR, compiled in batches in the test and fuzz builds (eleven_batches). New source files are
# picked up without editing the build. A source with compile definitions of its own has them set before
# this call, so that it stays out of the batches.
function(eleven_library name dir)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  eleven_batches(${name} sources)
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

# In the sanitizer test build and the fuzz build the sources of a library, a tool or a test program
# compile in batches of about ELEVEN_BATCH, each batch one source that includes them: a source alone is
# mostly the headers it reads and the templates it instantiates, which a batch reads and makes once. A
# batch names its sources by their path in the tree, found through the include path, so it is the same
# text in every clone and the compiler cache serves it to a fresh clone. So the names at file scope of
# the sources of one target, those of anonymous namespaces and static ones included, differ (also where
# two of them are overloads a call could bind to the wrong one of), a source #undefs the macros it
# defines, and a using-directive stays inside a function. The Release build (the players' and the
# benchmarks') compiles each source on its own, so a missing #include still fails there. 1: every source
# on its own. Sixteen: the menus' tests took 56 % less CPU from a cold cache than alone (eight: 41 %), the
# menus' and the presentation's libraries in the fuzz build 41 % (eight: 26 %); an edited test source
# costs the compile of its batch, about forty seconds of one core.
set(ELEVEN_BATCH 16 CACHE STRING "Sources compiled together in one batch in the test and fuzz builds (1: none)")

# eleven_batches(NAME SOURCES_VAR [DIRECTORY TARGET]): replaces the C++ sources in SOURCES_VAR by the batch
# sources that include them, written into the build folder of the calling directory (of TARGET's, when
# given: a target defined elsewhere, with SOURCES_VAR relative to its folder) only when a batch's list
# changed, so an unchanged batch is not compiled again. A source with compile definitions, options or
# include folders of its own, and what is not a C++ source, stay as they are.
function(eleven_batches name sources_var)
  cmake_parse_arguments(ARG "" "DIRECTORY" "" ${ARGN})
  if(NOT (ELEVEN_SANITIZE OR ELEVEN_FUZZ) OR ELEVEN_BATCH LESS_EQUAL 1)
    return()
  endif()
  if(ARG_DIRECTORY)
    get_target_property(source_dir ${ARG_DIRECTORY} SOURCE_DIR)
    get_target_property(binary_dir ${ARG_DIRECTORY} BINARY_DIR)
    set(scope TARGET_DIRECTORY ${ARG_DIRECTORY})
  else()
    set(source_dir ${CMAKE_CURRENT_SOURCE_DIR})
    set(binary_dir ${CMAKE_CURRENT_BINARY_DIR})
    set(scope DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(listed ${${sources_var}})
  set(sources "")
  set(others "")
  foreach(source IN LISTS listed)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    set(own "")
    foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES)
      get_source_file_property(value ${path} ${scope} ${property})
      if(value)
        set(own ${value})
      endif()
    endforeach()
    string(FIND "${path}" "${CMAKE_SOURCE_DIR}/" in_tree)
    if(path MATCHES "\\.cpp$" AND NOT own AND in_tree EQUAL 0)
      list(APPEND sources ${path})
    else()
      list(APPEND others ${source})
    endif()
  endforeach()
  list(LENGTH sources count)
  if(count LESS_EQUAL 1)
    return()
  endif()
  list(SORT sources)
  # As many batches as the size asks for, the sources shared out evenly over them.
  math(EXPR batches "(${count} + ${ELEVEN_BATCH} - 1) / ${ELEVEN_BATCH}")
  set(batch_files "")
  set(index 0)
  foreach(batch RANGE 1 ${batches})
    math(EXPR end "${count} * ${batch} / ${batches}")
    set(text "// Sources of ${name} compiled as one (cmake/ElevenModule.cmake, eleven_batches).\n")
    while(index LESS end)
      list(GET sources ${index} source)
      file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${source})
      string(APPEND text "#include \"${path}\"\n")
      math(EXPR index "${index} + 1")
    endwhile()
    set(batch_file ${binary_dir}/batches/${name}_${batch}.cpp)
    file(CONFIGURE OUTPUT ${batch_file} CONTENT "${text}" @ONLY)
    list(APPEND batch_files ${batch_file})
  endforeach()
  # A type of an anonymous namespace used in a class's member is the usual form in a source of its own,
  # while GCC warns of it in an included file, which it takes for a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${batch_files} ${scope} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
  set(${sources_var} ${batch_files} ${others} PARENT_SCOPE)
endfunction()

# eleven_batch_targets_below(DIR): compiles the sources of every library and program defined in DIR and
# the folders below it in batches (eleven_batches). Called once every target there exists.
function(eleven_batch_targets_below dir)
  eleven_targets_below(${dir} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    eleven_batches(${target} sources DIRECTORY ${target})
    set_property(TARGET ${target} PROPERTY SOURCES ${sources})
  endforeach()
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

# eleven_content_command(OUTPUT FILE... COMMAND ARG... [COMMAND ARG...]... DEPENDS FILE-OR-TOOL...
# [COMMENT TEXT] [VERBATIM]): a step of the content build, run by tools/content-cache.sh, which takes its
# outputs from the content cache (ELEVEN_CONTENT_CACHE, which ./test sets) when this machine ran a step
# of the same commands on the same input bytes before, as a fresh clone does with every step whose
# sources and tools are unchanged. A content tool named by its target (ELEVEN_TOOL_<name>) is given to
# the script as its program's path, and that program's bytes are part of the step's key.
function(eleven_content_command)
  set(outputs "")
  set(depends "")
  set(inputs "")
  set(commands "")
  set(comment "")
  set(part "")
  set(command_count 0)
  foreach(arg IN LISTS ARGN)
    if(arg MATCHES "^(OUTPUT|DEPENDS|COMMENT)$")
      set(part ${arg})
    elseif(arg STREQUAL "COMMAND")
      if(command_count GREATER 0)
        list(APPEND commands --then)
      endif()
      math(EXPR command_count "${command_count} + 1")
      set(part COMMAND)
    elseif(arg STREQUAL "VERBATIM")
    elseif(part STREQUAL "OUTPUT")
      list(APPEND outputs "${arg}")
    elseif(part STREQUAL "COMMAND" AND DEFINED "ELEVEN_TOOL_FILE_${arg}")
      list(APPEND commands "${ELEVEN_TOOL_FILE_${arg}}")
    elseif(part STREQUAL "COMMAND")
      list(APPEND commands "${arg}")
    elseif(part STREQUAL "DEPENDS")
      list(APPEND depends "${arg}")
      if(DEFINED "ELEVEN_TOOL_FILE_${arg}")
        list(APPEND inputs "${ELEVEN_TOOL_FILE_${arg}}")
      else()
        list(APPEND inputs "${arg}")
      endif()
    elseif(part STREQUAL "COMMENT")
      set(comment "${arg}")
    else()
      message(FATAL_ERROR "eleven_content_command: '${arg}' outside OUTPUT, COMMAND, DEPENDS and COMMENT")
    endif()
  endforeach()
  set(script ${CMAKE_SOURCE_DIR}/tools/content-cache.sh)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${script} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} --out ${outputs} --in ${inputs} --run ${commands}
    DEPENDS ${depends} ${script}
    COMMENT "${comment}" VERBATIM)
endfunction()
