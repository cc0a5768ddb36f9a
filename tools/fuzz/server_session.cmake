# A server session fed arbitrary bytes: framing, unscrambling, parsing and the state checks.
ludo_fuzz(server_session
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/server_session_fuzz.cpp
  DEPS ludo_server_core)
