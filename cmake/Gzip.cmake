# cmake -DIN=<file> -DOUT=<file.gz> -P Gzip.cmake: compresses IN into OUT at the best level and
# without the name and time stamp, so the same file always gives the same bytes.
get_filename_component(folder "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND gzip -9 -n -c "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE failed)
if(failed)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "gzip failed on ${IN}")
endif()
