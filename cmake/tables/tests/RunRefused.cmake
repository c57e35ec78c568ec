# Runs the generator on a faulty table: its message goes out only when it also failed with status
# 1 and removed the output, which an older run left in place. INPUTS are separated by '|'.
string(REPLACE "|" ";" inputs "${INPUTS}")
file(WRITE ${OUTPUT} "// an older output\n")
execute_process(COMMAND ${PYTHON} -B ${GENERATOR} ${KIND} ${inputs} --out ${OUTPUT}
  RESULT_VARIABLE status ERROR_VARIABLE message)
if(NOT status EQUAL 1 OR EXISTS ${OUTPUT})
  message(FATAL_ERROR "exit status ${status}, output left: ${OUTPUT}")
endif()
message("${message}")
