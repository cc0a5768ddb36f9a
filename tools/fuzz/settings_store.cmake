ludo_fuzz(settings_store SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_store_fuzz.cpp DEPS ludo_engine)
