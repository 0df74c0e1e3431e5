# The native half of the web page's build: the bakers that turn the installed fonts and
# glibc iconv's code page 932 into the page's glyph table and CP932 tables, and the
# front end's parts that need no browser, for the tests. tools/build-web runs the
# bakers (target web_baked) and hands their output to the emscripten build.
set(TF_WEB_SOURCE_DIR ${CMAKE_SOURCE_DIR}/src/frontends/web)
set(TF_WEB_BAKED_DIR ${CMAKE_BINARY_DIR}/web-baked)

add_executable(tf_bake_glyph_table ${TF_WEB_SOURCE_DIR}/bakers/bake_glyph_table.cpp)
target_link_libraries(tf_bake_glyph_table PRIVATE tf_host tf_machine)
add_executable(tf_bake_cp932_tables ${TF_WEB_SOURCE_DIR}/bakers/bake_cp932_tables.cpp)
target_link_libraries(tf_bake_cp932_tables PRIVATE tf_host tf_machine)

add_custom_command(OUTPUT ${TF_WEB_BAKED_DIR}/cp932_tables.cpp
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${TF_WEB_BAKED_DIR}
                   COMMAND tf_bake_cp932_tables ${TF_WEB_BAKED_DIR}/cp932_tables.cpp
                   DEPENDS tf_bake_cp932_tables)
# The fonts are read from where the program reads them (TFQUIZ_FONT_DIR or X11's misc).
add_custom_command(OUTPUT ${TF_WEB_BAKED_DIR}/glyphs.bin
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${TF_WEB_BAKED_DIR}
                   COMMAND tf_bake_glyph_table ${TF_WEB_BAKED_DIR}/glyphs.bin
                   DEPENDS tf_bake_glyph_table)
add_custom_target(web_baked DEPENDS ${TF_WEB_BAKED_DIR}/cp932_tables.cpp
                                    ${TF_WEB_BAKED_DIR}/glyphs.bin)

add_library(tf_web_native STATIC EXCLUDE_FROM_ALL ${TF_WEB_SOURCE_DIR}/cp932_codec.cpp
                                 ${TF_WEB_SOURCE_DIR}/browser_keys.cpp
                                 ${TF_WEB_SOURCE_DIR}/question_file_text.cpp
                                 ${TF_WEB_SOURCE_DIR}/dos_safe_name.cpp
                                 ${TF_WEB_SOURCE_DIR}/program_wait.cpp
                                 ${TF_WEB_BAKED_DIR}/cp932_tables.cpp)
target_include_directories(tf_web_native PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tf_web_native PUBLIC tf_host tf_machine)
