# Several channels on one PostgreSQL database (see bench/README.md, "Channels on PostgreSQL"): 1, 2 and
# 4 channel processes, a private PostgreSQL cluster, bots; needs PostgreSQL's server binaries.
add_custom_target(bench_server_scale
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/server_scale.sh $<TARGET_FILE:ludo-server> $<TARGET_FILE:ludo-bot>
  DEPENDS ludo-server ludo-bot
  USES_TERMINAL)
