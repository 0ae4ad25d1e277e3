# cmake -DAPP=<warehouse> -DDIR=<folder> -P run_tour.cmake
# The tour on a fresh database in memory, into DIR: exit status 0; pictures
# NN-name.png numbered 01, 02, ... without gaps, each a PNG of some size with
# width and height; a picture of every window the sample opens; the
# transcript tour.txt holding every step the program printed, each picture
# once, the menu items chosen to open the windows, the dialogs' answers and
# what the dialogs returned.  A file an
# earlier tour wrote is gone, another file in the folder is kept.  A folder
# that cannot be made ends the program with status 1 and a message.

file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
file(WRITE ${DIR}/07-stale-picture.png "left by an earlier tour")
file(WRITE ${DIR}/notes.txt "not the tour's")

execute_process(COMMAND ${APP} --rows 2 --tour ${DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit status ${rc}\n${out}\n${err}")
endif()
if(EXISTS ${DIR}/07-stale-picture.png OR NOT EXISTS ${DIR}/notes.txt)
  message(FATAL_ERROR "the folder was not cleared of the earlier tour's files only")
endif()

# The pictures, in order.
file(GLOB pictures RELATIVE ${DIR} ${DIR}/*.png)
list(SORT pictures)
list(LENGTH pictures count)
if(count LESS 10)
  message(FATAL_ERROR "only ${count} pictures: ${pictures}\n${out}")
endif()
if(NOT out MATCHES "tour: ${count} pictures and tour.txt in ")
  message(FATAL_ERROR "the program does not say it wrote ${count} pictures:\n${out}")
endif()
file(READ ${DIR}/tour.txt transcript)
set(n 0)
foreach(p IN LISTS pictures)
  math(EXPR n "${n} + 1")
  if(n LESS 10)
    set(number "0${n}")
  else()
    set(number "${n}")
  endif()
  if(NOT p MATCHES "^${number}-[a-z0-9-]+\\.png$")
    message(FATAL_ERROR "picture ${n} is named ${p}: ${pictures}")
  endif()
  file(SIZE ${DIR}/${p} size)
  file(READ ${DIR}/${p} head LIMIT 24 HEX)
  # The signature, then the IHDR chunk: width and height, 4 bytes each.
  if(size LESS 8000 OR NOT head MATCHES "^89504e470d0a1a0a0000000d49484452")
    message(FATAL_ERROR "${p}: ${size} bytes, starting ${head}: not a picture of a window")
  endif()
  file(READ ${DIR}/${p} ihdr OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${ihdr}" 0 8 w)
  string(SUBSTRING "${ihdr}" 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(w LESS 200 OR h LESS 150 OR w GREATER 4000 OR h GREATER 4000)
    message(FATAL_ERROR "${p}: ${w} x ${h} pixels")
  endif()
  string(REGEX MATCHALL "图片 ${p}" mentions "${transcript}")
  list(LENGTH mentions m)
  if(NOT m EQUAL 1)
    message(FATAL_ERROR "${p} is named ${m} times in the transcript:\n${transcript}")
  endif()
endforeach()

# Every window the sample opens, in its states, in the order taken (the
# numbers stay as they were; the frame's menu comes last).
set(expected goods goods-sorted layout-settings goods-layout-saved query-window goods-filtered entry entry-typed
             entry-settings entry-layout-saved sort-dialog goods-composite-sort sql-console buttons buttons-hover-find
             buttons-pressed-ok buttons-hover-code print-preview print-preview-50 print-preview-zoom-50 print-options
             goods-pdf-page-1
             datepicker-example datepicker-may-2024 datepicker-filled categories frame tray frame-menu frame-goods)
# The print file's first page is shown as a reader (pdftoppm) shows it:
# without the reader there is no such picture, which only CI may not miss.
find_program(PDFTOPPM pdftoppm)
if(NOT PDFTOPPM)
  if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "0" AND NOT "$ENV{CI}" STREQUAL "false")
    message(FATAL_ERROR "pdftoppm (Debian poppler-utils) is missing: scripts/setup installs it")
  endif()
  list(REMOVE_ITEM expected goods-pdf-page-1)
endif()
string(REGEX REPLACE "[0-9]+-([a-z0-9-]+)\\.png" "\\1" names "${pictures}")
if(NOT names STREQUAL "${expected}")
  message(FATAL_ERROR "the pictures are not the expected ones in order:\n${names}\nexpected\n${expected}")
endif()

# The windows are opened from the frame's menu: the menu item chosen last
# before a window's first picture is the one that opens it.
foreach(pair "goods:商品(G) → 商品列表(L)" "query-window:工具(T) → 通用查询(Q)…" "entry:商品(G) → 商品录入(E)"
             "sort-dialog:工具(T) → 综合排序(S)…" "sql-console:工具(T) → SQL 查询分析器"
             "buttons:商品(G) → 商品列表(L)" "print-preview:文件(F) → 打印预览(V)"
             "datepicker-example:工具(T) → 日期选择示例" "categories:商品(G) → 商品类别(C)"
             "frame-goods:商品(G) → 商品列表(L)")
  string(FIND "${pair}" ":" colon)
  string(SUBSTRING "${pair}" 0 ${colon} name)
  math(EXPR colon "${colon} + 1")
  string(SUBSTRING "${pair}" ${colon} -1 item)
  string(REGEX MATCH "图片 [0-9]+-${name}\\.png" mention "${transcript}")
  string(FIND "${transcript}" "${mention}" at)
  string(SUBSTRING "${transcript}" 0 ${at} before)
  string(FIND "${before}" "   菜单 " last REVERSE)
  if(last EQUAL -1)
    message(FATAL_ERROR "no menu item chosen before the picture ${name}")
  endif()
  string(SUBSTRING "${before}" ${last} -1 chosen)
  string(REGEX MATCH "^   菜单 [^\n]*" chosen "${chosen}")
  if(NOT chosen STREQUAL "   菜单 ${item}")
    message(FATAL_ERROR "the picture ${name} follows \"${chosen}\", not the menu item ${item}")
  endif()
endforeach()

# Every step the terminal shows is in the transcript, in the same order.
string(REGEX MATCHALL "== [^\n]*" steps "${out}")
list(LENGTH steps nsteps)
if(nsteps LESS 20)
  message(FATAL_ERROR "only ${nsteps} steps printed:\n${out}")
endif()
set(rest "${transcript}")
foreach(step IN LISTS steps)
  string(FIND "${rest}" "${step}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the transcript misses the step (or has it out of order): ${step}\n${transcript}")
  endif()
  string(SUBSTRING "${rest}" ${at} -1 rest)
  string(LENGTH "${step}" len)
  string(SUBSTRING "${rest}" ${len} -1 rest)
endforeach()

# What the dialogs answered and returned.
foreach(line "w_dw_set 返回“ok”" "w_calendar 返回“2024-05-20”" "w_calendar 返回“”"
             "对话框 MessageBox|" "对话框 PopMenu|" "   菜单 工具(T) → SQL Server 列表\n"
             "   菜单 文件(F) → 退出(X)\n== 主框架：“文件”菜单的“退出”关闭主框架和其中的窗口\n主框架已关闭\n商品列表已关闭\n")
  string(FIND "${transcript}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the transcript has no \"${line}\":\n${transcript}")
  endif()
endforeach()

# A folder that cannot be made: a file stands in its way.
execute_process(COMMAND ${APP} --tour ${DIR}/notes.txt/sub RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "^warehouse: cannot make the tour's folder")
  message(FATAL_ERROR "a tour folder under a file: status ${rc}\n${out}\n${err}")
endif()

file(REMOVE_RECURSE ${DIR})
