# Whole-process benchmark of the channel server with ludo-bot (see bench/README.md, "Channel server").
add_custom_target(bench_server
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/server_bench.sh $<TARGET_FILE:ludo-server> $<TARGET_FILE:ludo-bot>
  DEPENDS ludo-server ludo-bot
  USES_TERMINAL)
