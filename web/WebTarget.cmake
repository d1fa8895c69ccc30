# The page's program: cornershop.js and cornershop.wasm, with data/ and the HUD's fonts packed
# into cornershop.data. web/index.html (copied beside them) starts it.
set_target_properties(cornershop PROPERTIES SUFFIX ".js")
find_file(STORE_WEB_FONT_REGULAR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(STORE_WEB_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
target_link_options(cornershop PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['cornershop_web_helpers']"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${STORE_WEB_FONT_REGULAR}@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${STORE_WEB_FONT_BOLD}@/fonts/DejaVuSans-Bold.ttf")
set_property(TARGET cornershop APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/library.js)
configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/web/store.js ${CMAKE_BINARY_DIR}/store.js COPYONLY)
