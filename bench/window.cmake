# The window benchmark draws through the desktop host.
if(TARGET fw_desktop)
  target_link_libraries(bench_window PRIVATE fw_desktop)
endif()
