# Whole matches through the engine, pure playouts, and the move generator.
ludo_bench(bench_match SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/match_bench.cpp DEPS ludo_match ludo_match_rules)
