# Cost of reaching a shared service with T::Get() (engine/services.h): plain and tagged component.
ludo_bench(bench_services
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/services_bench.cpp
  DEPS ludo_engine)
