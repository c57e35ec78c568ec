# Built-in tables: tovrel_add_table(<kind> INPUTS <file>... OUTPUTS <name.cpp>...) has
# cmake/tables/generate_table.py check every line of the inputs (paths relative to the current
# source folder) and write the outputs into the current binary folder, where a library of the
# folder lists them among its sources (${CMAKE_CURRENT_BINARY_DIR}/<name.cpp>).
# A line that does not fit fails the build with file:line: reason. The kinds, and what each
# takes and writes, are in cmake/tables/generate_table.py.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TOVREL_TABLE_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/tables/generate_table.py)
file(GLOB TOVREL_TABLE_GENERATOR_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tables/*.py)

function(tovrel_add_table kind)
  cmake_parse_arguments(PARSE_ARGV 1 table "" "" "INPUTS;OUTPUTS")
  if(NOT table_INPUTS OR NOT table_OUTPUTS OR table_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tovrel_add_table(${kind}): INPUTS and OUTPUTS, and nothing else")
  endif()
  set(inputs)
  foreach(input IN LISTS table_INPUTS)
    cmake_path(ABSOLUTE_PATH input BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE input)
    list(APPEND inputs ${input})
  endforeach()
  set(outputs)
  set(out_arguments)
  foreach(output IN LISTS table_OUTPUTS)
    list(APPEND outputs ${CMAKE_CURRENT_BINARY_DIR}/${output})
    list(APPEND out_arguments --out ${CMAKE_CURRENT_BINARY_DIR}/${output})
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${Python3_EXECUTABLE} -B ${TOVREL_TABLE_GENERATOR} ${kind} ${inputs} ${out_arguments}
    DEPENDS ${TOVREL_TABLE_GENERATOR_FILES} ${inputs}
    COMMENT "Checking and compiling the ${kind} table"
    VERBATIM)
endfunction()
