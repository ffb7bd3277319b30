# The pixel side of the screen service: the graphics screen with its palette and lines, the
# region fill and the figure notation.
add_library(screen_graphics
  ${CMAKE_CURRENT_LIST_DIR}/graphics_coordinates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graphics_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graphics_palette.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graphics_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/region_fill_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/region_fill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/figure_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/figure_moves.cpp
  ${CMAKE_CURRENT_LIST_DIR}/figure_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/figure.cpp
)
# The 32-bit rounding of coordinates and figure numbers is the host's, beside its 16-bit one.
target_link_libraries(screen_graphics PUBLIC platform host_services)
