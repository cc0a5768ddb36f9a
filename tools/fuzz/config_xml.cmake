ludo_fuzz(config_xml SOURCES ${CMAKE_CURRENT_LIST_DIR}/config_xml_fuzz.cpp DEPS ludo_data)
