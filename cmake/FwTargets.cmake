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
  target_link_libraries(${name} PRIVATE fw_testsupport fw_buscheck ${ARG_LIBS} GTest::gmock
                                        GTest::gtest_main fw_options)
  target_precompile_headers(${name} REUSE_FROM fw_testsupport)
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "FW_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()

