# The client command: the window, headless runs and offscreen screenshots.
target_sources(ludo PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/client_command.cpp)
target_link_libraries(ludo PRIVATE ludo_app ludo_render)
