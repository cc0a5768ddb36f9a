# The client's receive path: framing, unscrambling and parsing of every message id.
ludo_fuzz(net_receive
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_receive_fuzz.cpp
  DEPS ludo_net ludo_wire)
