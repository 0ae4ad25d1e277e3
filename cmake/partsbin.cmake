# partsbin_tests(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest binary (one per folder, two in controls/), registered with
# CTest under its own name.
function(partsbin_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # A fault the scripted user finds (an answer never used) fails the test.
  if(TARGET partsbin_ui_gtest)
    target_link_libraries(${name} PRIVATE partsbin_ui_gtest)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  partsbin_test_environment(${name})
endfunction()

# partsbin_test_environment(<test>): what every test runs with.  Under the
# sanitizers, the leak checker passes over the font and drawing libraries'
# process-wide caches (cmake/lsan.supp).
function(partsbin_test_environment name)
  if(PARTSBIN_SANITIZE)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp")
  endif()
endfunction()
