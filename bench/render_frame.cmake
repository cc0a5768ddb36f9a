# Frame time of a busy screen drawn by the offscreen (software) renderer, and the cost of the
# shared tessellation alone.
ludo_bench(bench_render_frame
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_frame.cpp
  DEPS ludo_render ludo_ui ludo_engine)
