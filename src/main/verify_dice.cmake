# `ludo verify-dice`: checks an online match's dice record.
target_sources(ludo PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/verify_dice_command.cpp)
target_link_libraries(ludo PRIVATE ludo_dice_proof ludo_engine)
