# The draw benchmark uses the desktop host and the small drawing nodes of its tests.
target_include_directories(bench_draw PRIVATE ${PROJECT_SOURCE_DIR}/tests)
if(TARGET fw_desktop)
  target_link_libraries(bench_draw PRIVATE fw_desktop)
endif()
