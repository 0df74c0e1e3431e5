# The web page's program, compiled by emscripten: the machine, the quiz program, the
# host's DOS file system (on emscripten's file system), the web front end, and the
# question-file checker for the files the page is given. The CP932 tables and the
# glyph table come from a native build's bakers (cmake/WebNative.cmake);
# tools/build-web does both builds and lays out the site.
set(TF_WEB_BAKED_DIR "" CACHE PATH "The native build's web-baked directory")
if(NOT EXISTS "${TF_WEB_BAKED_DIR}/cp932_tables.cpp" OR NOT EXISTS "${TF_WEB_BAKED_DIR}/glyphs.bin")
  message(FATAL_ERROR "TF_WEB_BAKED_DIR must hold the baked cp932_tables.cpp and glyphs.bin "
                      "(build the native target web_baked; tools/build-web does)")
endif()

# Exceptions carry the program's run-time errors to its error trap, across the
# stack's sleeps in the page (Asyncify), through every layer.
add_compile_options(-fexceptions)

# The layers' shared parts, as the native build declares them, and the page's own:
# the front end's parts that need the browser and the page's entry (app/web), built
# into the program itself so that the names they export to the page stay.
include(${CMAKE_SOURCE_DIR}/cmake/TfLibrary.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/Layers.cmake)
target_sources(tf_web PRIVATE ${TF_WEB_BAKED_DIR}/cp932_tables.cpp)
# The bakers run on the build machine.
tf_sources(tf_page_sources PATHS src/frontends/web src/app/web
                           EXCEPT tf_web src/frontends/web/bakers)

add_executable(tfquiz ${tf_page_sources})
target_link_libraries(tfquiz PRIVATE tf_web tf_app_core tf_host_core tf_program tf_machine)
set_target_properties(tfquiz PROPERTIES SUFFIX ".js")
target_link_options(tfquiz PRIVATE
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency,UTF8ToString,callMain
  # The page hands question files to the checker (src/app/web/question_file_bridge.cpp).
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  # No code made from text at run time, which the page's Content-Security-Policy refuses.
  -sDYNAMIC_EXECUTION=0
  "SHELL:--preload-file ${TF_WEB_BAKED_DIR}/glyphs.bin@/tfquiz/glyphs.bin"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/TF.QST@/files/TF.QST")
set_property(TARGET tfquiz APPEND PROPERTY LINK_DEPENDS
             ${TF_WEB_BAKED_DIR}/glyphs.bin ${CMAKE_SOURCE_DIR}/data/TF.QST)
