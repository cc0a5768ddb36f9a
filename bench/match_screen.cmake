# Frame time of a busy match frame on the stage scene: the match update alone, and update plus the
# walk and tessellation of everything drawn.
ludo_bench(bench_match_screen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/match_screen_bench.cpp
  DEPS ludo_app_stage ludo_ui ludo_engine)
