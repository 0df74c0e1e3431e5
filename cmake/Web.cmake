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

file(GLOB_RECURSE tf_web_sources CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/machine/*.cpp
     ${CMAKE_SOURCE_DIR}/src/program/*.cpp
     ${CMAKE_SOURCE_DIR}/src/host/dos/*.cpp
     ${CMAKE_SOURCE_DIR}/src/host/text/typed_keys.cpp
     ${CMAKE_SOURCE_DIR}/src/host/text/utf8.cpp
     ${CMAKE_SOURCE_DIR}/src/host/text/text_dump.cpp
     ${CMAKE_SOURCE_DIR}/src/host/text/control_escapes.cpp
     ${CMAKE_SOURCE_DIR}/src/host/text/json_text.cpp
     ${CMAKE_SOURCE_DIR}/src/frontends/web/*.cpp
     ${CMAKE_SOURCE_DIR}/src/app/run_program.cpp
     ${CMAKE_SOURCE_DIR}/src/app/question_checker.cpp
     ${CMAKE_SOURCE_DIR}/src/app/checked_file_source.cpp
     ${CMAKE_SOURCE_DIR}/src/app/question_check_json.cpp
     ${CMAKE_SOURCE_DIR}/src/app/web/*.cpp)
# iconv's CP932 gives way to the baked tables; the bakers run on the build machine.
list(FILTER tf_web_sources EXCLUDE REGEX "/frontends/web/bakers/")

add_executable(tfquiz ${tf_web_sources} ${TF_WEB_BAKED_DIR}/cp932_tables.cpp)
target_include_directories(tfquiz PRIVATE ${CMAKE_SOURCE_DIR}/src)
# Exceptions carry the program's run-time errors to its error trap, across the
# stack's sleeps in the page (Asyncify).
target_compile_options(tfquiz PRIVATE -fexceptions)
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
