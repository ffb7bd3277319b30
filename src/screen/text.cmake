# The text side of the screen service: the text screen, its printing rules and string operations,
# and the service that every screen operation of the program goes through.
add_library(screen
  ${CMAKE_CURRENT_LIST_DIR}/text_printing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_colours.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/teletype_console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/strings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen.cpp
)
target_link_libraries(screen PUBLIC platform host_run_end screen_graphics PRIVATE devices_fonts)
