# The draw benchmark draws through the desktop host when it is built.
if(TARGET fw_desktop)
  target_link_libraries(bench_draw PRIVATE fw_desktop)
endif()
