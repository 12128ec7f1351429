# Helpers that let every area own its own folder without touching shared lists.

# fw_glob_sources(<out-var> <dir> [EXCLUDE <regex>...])
function(fw_glob_sources out dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(_re IN LISTS ARG_EXCLUDE)
    list(FILTER _files EXCLUDE REGEX "${_re}")
  endforeach()
  set(${out} ${_files} PARENT_SCOPE)
endfunction()

# fw_test(<name> LABEL <label> [LIBS ...]): one test program made of every *.cpp in the
# calling folder, its cases discovered by ctest and labelled.
function(fw_test name)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS" ${ARGN})
  file(GLOB _files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_files})
  target_link_libraries(${name} PRIVATE fw_testsupport fw_buscheck fw_hostcheck ${ARG_LIBS}
                                        GTest::gmock GTest::gtest_main fw_options)
  target_precompile_headers(${name} REUSE_FROM fw_testsupport)
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "FW_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()


# fw_window_test(<program> <test> LABEL <label> PICTURES <define> <folder> [LIBS ...]
#                [CASES <case>...]): a test program that plays the client in the window,
# made of every *.cpp in the calling folder and linked with the screen gallery, run by
# ctest under a private virtual display. The macro <define> tells the program where to
# keep its pictures: <folder> below the build folder. With CASES, one run <test>.<case>
# per case, each of the fixture <test><case> only; else one run named <test>.
function(fw_window_test program test)
  cmake_parse_arguments(ARG "" "LABEL" "PICTURES;LIBS;CASES" ${ARGN})
  if(NOT TARGET fw_gallery)
    return()
  endif()
  list(GET ARG_PICTURES 0 _define)
  list(GET ARG_PICTURES 1 _folder)
  file(GLOB _files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${program} ${_files})
  target_link_libraries(${program} PRIVATE fw_gallery fw_hostcheck ${ARG_LIBS} GTest::gtest_main
                                           fw_options)
  target_compile_definitions(${program} PRIVATE ${_define}="${CMAKE_BINARY_DIR}/${_folder}")
  set(_run ${PROJECT_SOURCE_DIR}/tests/desktop/with-xvfb.sh $<TARGET_FILE:${program}>)
  if(ARG_CASES)
    foreach(_case IN LISTS ARG_CASES)
      list(APPEND _names ${test}.${_case})
      add_test(NAME ${test}.${_case} COMMAND ${_run} --gtest_filter=${test}${_case}.*
               WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    endforeach()
  else()
    set(_names ${test})
    add_test(NAME ${test} COMMAND ${_run} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  endif()
  set_tests_properties(${_names} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 600
                       ENVIRONMENT "FW_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
