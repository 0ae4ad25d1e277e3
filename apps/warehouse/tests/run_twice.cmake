# cmake -DAPP=<warehouse> -DDB=<file> -P run_twice.cmake
# Runs the sample twice on a new database file.  The goods demo: the first run starts from
# the designed layout and saves one; from its save on, every grid the
# program prints (the rest of the first run and the whole second run) shows
# the same header line, and both runs list the same stored layout.  Then bad
# arguments: a message on stderr and exit status 2.
#
# With PARTSBIN_TEST_ODBC set (see platform/db/test_database.h) both runs go
# to that server database instead of the file, through --db with the
# connection string; it must not hold the sample tables yet (the server of
# scripts/test-server is a fresh one).

if(DEFINED ENV{PARTSBIN_TEST_ODBC})
  set(DB "$ENV{PARTSBIN_TEST_ODBC}")
else()
  file(REMOVE ${DB} ${DB}-wal ${DB}-shm)
endif()

# Runs the program; sets <prefix>_headers (the header line of every grid
# printed, in order) and <prefix>_stored (the listing of table dwset).
function(run_app prefix)
  execute_process(COMMAND ${APP} --db "${DB}" --rows 2 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${prefix}: exit status ${rc}\n${out}\n${err}")
  endif()
  string(REPLACE ";" "," out "${out}")
  string(REPLACE "\n" ";" lines "${out}")
  set(headers "")
  set(stored "")
  set(after_title FALSE)
  set(in_stored FALSE)
  set(entry "")
  foreach(line IN LISTS lines)
    # The goods window's query and the entry demo come after the goods demo:
    # their captions are kept apart.
    if(line MATCHES "^== 打开商品录入窗口" OR line MATCHES "^== 查询：" OR NOT entry STREQUAL "")
      if(line MATCHES "^== ")
        string(APPEND entry "${line}\n")
      endif()
      continue()
    endif()
    if(line MATCHES "^== ")
      set(after_title TRUE)
      set(in_stored FALSE)
      if(line MATCHES "dwset")
        set(in_stored TRUE)
      endif()
    elseif(in_stored)
      string(APPEND stored "${line}\n")
    elseif(after_title)
      if(line MATCHES " \\| ")
        list(APPEND headers "${line}")
      endif()
      set(after_title FALSE)
    endif()
  endforeach()
  set(${prefix}_headers "${headers}" PARENT_SCOPE)
  set(${prefix}_stored "${stored}" PARENT_SCOPE)
  set(${prefix}_out "${out}" PARENT_SCOPE)
  set(${prefix}_entry "${entry}" PARENT_SCOPE)
endfunction()

run_app(first)
run_app(second)

list(LENGTH first_headers n1)
list(LENGTH second_headers n2)
if(NOT n1 EQUAL 6 OR NOT n2 EQUAL 6)
  message(FATAL_ERROR "expected 6 grids in each run, got ${n1} and ${n2}\n${first_out}\n${second_out}")
endif()
# The first run: four grids in the designed layout, then the saved one.
list(GET first_headers 4 saved)
list(GET first_headers 0 designed)
if(saved STREQUAL designed)
  message(FATAL_ERROR "the saved layout shows the designed headers:\n${saved}")
endif()
list(SUBLIST first_headers 4 2 first_saved)
foreach(h IN LISTS first_saved second_headers)
  if(NOT h STREQUAL saved)
    message(FATAL_ERROR "headers differ:\n  after the first save: ${saved}\n  later:                ${h}\n"
                        "first run:\n${first_out}\nsecond run:\n${second_out}")
  endif()
endforeach()
if(NOT first_stored STREQUAL second_stored OR first_stored STREQUAL "")
  message(FATAL_ERROR "the stored layout changed:\n${first_stored}\n---\n${second_stored}")
endif()

# The entry demo saves two new articles on each run (N0001 and N0002, then
# N0003 and N0004); the second run finds the column it hides already hidden.
foreach(run first second)
  if(NOT ${run}_entry MATCHES "保存成功")
    message(FATAL_ERROR "${run} run: the entry demo did not save:\n${${run}_entry}")
  endif()
endforeach()
if(NOT first_entry MATCHES "N0001" OR NOT first_entry MATCHES "N0002" OR NOT second_entry MATCHES "N0003"
   OR NOT second_entry MATCHES "N0004" OR NOT second_entry MATCHES "“单位”已隐藏")
  message(FATAL_ERROR "entry demo:\n${first_entry}\n---\n${second_entry}")
endif()

# Bad arguments.
foreach(args "--rows;abc" "--user;" "--rows;-1" "--rows" "--db;" "--colour;red")
  execute_process(COMMAND ${APP} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "^warehouse: .+usage: warehouse")
    message(FATAL_ERROR "arguments [${args}]: status ${rc}, stderr:\n${err}")
  endif()
endforeach()

if(NOT DEFINED ENV{PARTSBIN_TEST_ODBC})
  file(REMOVE ${DB} ${DB}-wal ${DB}-shm)
endif()
