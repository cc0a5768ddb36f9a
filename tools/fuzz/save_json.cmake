ludo_fuzz(save_json SOURCES ${CMAKE_CURRENT_LIST_DIR}/save_json_fuzz.cpp DEPS ludo_match_save ludo_match ludo_engine)
