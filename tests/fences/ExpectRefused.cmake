# Builds TARGET in BUILD_DIR and passes only when the build fails for want of HEADER: the target
# stands for a layer that does not link the layer of HEADER, so the header must be out of its reach.
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} was built: it reached ${HEADER} of a layer it does not link")
endif()
string(REPLACE "." "\\." header_pattern "${HEADER}")
# gcc: "fatal error: X.h: No such file or directory"; clang: "fatal error: 'X.h' file not found".
if(NOT output MATCHES "${header_pattern}: No such file|'${header_pattern}' file not found")
  message(FATAL_ERROR "${TARGET} was refused, but not for want of ${HEADER}:\n${output}")
endif()
