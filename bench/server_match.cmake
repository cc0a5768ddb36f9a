# Whole-process benchmarks of online matches with ludo-bot (see bench/README.md, "Online matches"),
# and the long soak (not part of any test run): bench_server_match_soak.
add_custom_target(bench_server_match
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/server_match_bench.sh $<TARGET_FILE:ludo-server> $<TARGET_FILE:ludo-bot>
  DEPENDS ludo-server ludo-bot
  USES_TERMINAL)
add_custom_target(bench_server_match_soak
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/server_match_soak.sh $<TARGET_FILE:ludo-server> $<TARGET_FILE:ludo-bot>
          $<TARGET_FILE:ludo>
  DEPENDS ludo-server ludo-bot ludo
  USES_TERMINAL)
# The fault soak: bots play while the server is killed with SIGKILL every 20-40 s (10 minutes).
add_custom_target(bench_server_fault_soak
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/server_fault_soak.sh $<TARGET_FILE:ludo-server> $<TARGET_FILE:ludo-bot>
          $<TARGET_FILE:ludo>
  DEPENDS ludo-server ludo-bot ludo
  USES_TERMINAL)
