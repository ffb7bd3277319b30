# The web page in build-web/site/: emscripten's greeting.js and greeting.wasm, the audio worklet's
# speaker.wasm, and the page's own files beside them, ready for any static web server.
set(GREETING_SITE ${CMAKE_BINARY_DIR}/site)

add_executable(greeting_web greeting_web.cpp)
target_link_libraries(greeting_web PRIVATE greeting_logic clock_texts machines_web)
set_target_properties(greeting_web PROPERTIES
  OUTPUT_NAME greeting SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${GREETING_SITE})
# The program waits by giving the browser its turn: Asyncify unwinds it at the one sleeping
# call of the page's script and winds it back when the script resumes it. The page loads the
# program as a factory, and it needs no files.
target_link_options(greeting_web PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[greeting_page_sleep] -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE -sEXPORT_NAME=createGreeting -sENVIRONMENT=web -sFILESYSTEM=0
  -sALLOW_MEMORY_GROWTH
  -sEXPORTED_FUNCTIONS=[_greeting_run,_greeting_check_clock,_greeting_picture_box,_malloc,_free]
  -sEXPORTED_RUNTIME_METHODS=[ccall]
  --js-library ${GREETING_PAGE_LIBRARY})
set_property(TARGET greeting_web APPEND PROPERTY LINK_DEPENDS ${GREETING_PAGE_LIBRARY})
# Debian's emscripten finds its JavaScript parser among Debian's own Node modules.
set_property(TARGET greeting_web PROPERTY
  RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

set(page_files ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html ${CMAKE_CURRENT_SOURCE_DIR}/web/page.css
    ${GREETING_PAGE_FILES})
set(copied_page_files)
foreach(file ${page_files})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${GREETING_SITE}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${GREETING_SITE}/${name}
    DEPENDS ${file}
    VERBATIM)
  list(APPEND copied_page_files ${GREETING_SITE}/${name})
endforeach()
add_custom_target(site ALL DEPENDS greeting_web speaker_module ${copied_page_files})
