ludo_fuzz(ini SOURCES ${CMAKE_CURRENT_LIST_DIR}/ini_fuzz.cpp DEPS ludo_data)
