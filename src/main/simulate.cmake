target_sources(ludo PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/simulate_command.cpp)
target_link_libraries(ludo PRIVATE ludo_match ludo_match_rules ludo_engine ludo_util nlohmann_json::nlohmann_json)
