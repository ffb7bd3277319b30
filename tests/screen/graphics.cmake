# The graphics screen, its lines, the region fill and the figure notation.
greeting_test(screen_graphics_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/graphics_screen_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics_line_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/region_fill_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_leaf_test.cpp
  LIBS screen_graphics machines_sim)
# The screen service with its graphics side joined in: mode switches, text in mode 1, drawing,
# and what each change shows in either mode.
greeting_test(screen_graphics_mode_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/screen_graphics_mode_switch_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_graphics_mode_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_changes_test.cpp
  LIBS screen devices_fonts machines_sim)
