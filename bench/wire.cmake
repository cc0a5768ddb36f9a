# Packets per second through the protocol's send and receive paths, each against a plain copy.
ludo_bench(bench_wire
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wire_bench.cpp
  DEPS ludo_wire)
