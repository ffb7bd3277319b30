greeting_test(screen_text_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/strings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_printing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_screen_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/teletype_console_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_test.cpp
  LIBS screen machines_sim)
