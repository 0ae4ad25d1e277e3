# Every command that takes a text refuses one with a character GBK cannot
# hold (here U+1F600) with a message naming it, rather than handing the
# library "?" in its place and reporting success; the same commands take
# GBK text.  Run as: cmake -DPARTSBIN=<program> -P this file.
string(ASCII 240 159 152 128 emoji)
set(face "A${emoji}B")
foreach(args "barcode;${face}" "scramble;${face};k3y" "unscramble;${face};k3y" "scramble;Secret;${face}"
             "md5;${face}" "base64-encode;${face}")
  execute_process(COMMAND ${PARTSBIN} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT out STREQUAL "" OR NOT err MATCHES "outside code page 936 \\(GBK\\): ${face}")
    message(FATAL_ERROR "partsbin ${args}: exit ${rc}, output '${out}', message '${err}'")
  endif()
endforeach()
foreach(args "barcode;ABC" "scramble;Secret 42!;k3y" "unscramble;@y^_yolH-m;k3y" "md5;中文")
  execute_process(COMMAND ${PARTSBIN} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR out STREQUAL "")
    message(FATAL_ERROR "partsbin ${args}: exit ${rc}, output '${out}', message '${err}'")
  endif()
endforeach()
