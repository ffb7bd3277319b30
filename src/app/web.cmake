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
    ${CMAKE_CURRENT_SOURCE_DIR}/web/greeting.webmanifest ${GREETING_PAGE_FILES})
set(copied_page_files)
foreach(file ${page_files})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${GREETING_SITE}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${GREETING_SITE}/${name}
    DEPENDS ${file}
    VERBATIM)
  list(APPEND copied_page_files ${GREETING_SITE}/${name})
endforeach()
# The program's icon for the tab, the home screen and the installed page, and the picture a link
# to the page shows, both drawn by the native build's own tools (make web builds them), as the
# font layout is.
get_filename_component(host_build ${GREETING_HOST_FONT_GENERATOR} DIRECTORY)
get_filename_component(host_build ${host_build}/../../.. ABSOLUTE)
set(GREETING_HOST_ICON ${host_build}/data/greeting-icon CACHE FILEPATH
    "The native build's icon drawer")
set(GREETING_HOST_SIMULATOR ${host_build}/greeting-sim CACHE FILEPATH
    "The native build's simulator, which draws the page's preview picture")
set(icon_sizes 32 192 512)
set(icon_files)
foreach(size ${icon_sizes})
  list(APPEND icon_files icons/${size}x${size}/greeting.png)
endforeach()
list(TRANSFORM icon_files PREPEND ${GREETING_SITE}/ OUTPUT_VARIABLE icon_paths)
add_custom_command(OUTPUT ${icon_paths}
  COMMAND ${GREETING_HOST_ICON} ${GREETING_SITE}/icons ${icon_sizes}
  DEPENDS ${GREETING_HOST_ICON}
  VERBATIM)
add_custom_command(OUTPUT ${GREETING_SITE}/preview.png
  COMMAND ${CMAKE_COMMAND} -DSIMULATOR=${GREETING_HOST_SIMULATOR}
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/preview -DOUTPUT=${GREETING_SITE}/preview.png
    -P ${CMAKE_CURRENT_SOURCE_DIR}/web/preview.cmake
  DEPENDS ${GREETING_HOST_SIMULATOR} ${CMAKE_CURRENT_SOURCE_DIR}/web/preview.cmake
  VERBATIM)

# The service worker, written last: it names every file the page uses and is versioned by their
# hash, so that any change to the site changes it.
# The program's files are its targets' (greeting_web and speaker_module, which it depends on); the
# rest are made by the rules above, which it depends on file by file.
set(kept_files ${icon_files})
foreach(file ${page_files})
  get_filename_component(name ${file} NAME)
  list(APPEND kept_files ${name})
endforeach()
list(TRANSFORM kept_files PREPEND ${GREETING_SITE}/ OUTPUT_VARIABLE kept_paths)
list(APPEND kept_files greeting.js greeting.wasm speaker.wasm)
add_custom_command(OUTPUT ${GREETING_SITE}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${GREETING_SITE} "-DFILES=${kept_files}"
    -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/web/service-worker.js.in
    -DOUTPUT=${GREETING_SITE}/service-worker.js -P ${CMAKE_CURRENT_SOURCE_DIR}/web/service_worker.cmake
  DEPENDS ${kept_paths} greeting_web speaker_module ${CMAKE_CURRENT_SOURCE_DIR}/web/service-worker.js.in
    ${CMAKE_CURRENT_SOURCE_DIR}/web/service_worker.cmake
  VERBATIM)

add_custom_target(site ALL DEPENDS greeting_web speaker_module ${copied_page_files} ${icon_paths}
  ${GREETING_SITE}/preview.png ${GREETING_SITE}/service-worker.js)
