# Server sessions fed arbitrary bytes: framing, unscrambling, parsing and the state checks, and the
# rooms, the referee, friend rooms and the economy behind them (with the shipped tables).
ludo_fuzz(server_session
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/server_session_fuzz.cpp
  DEPS ludo_server_core)
target_compile_definitions(fuzz_server_session PRIVATE LUDO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
