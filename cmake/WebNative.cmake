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

# The front end's parts that need no browser (cmake/Layers.cmake), for the tests.
target_sources(tf_web PRIVATE ${TF_WEB_BAKED_DIR}/cp932_tables.cpp)
set_target_properties(tf_web PROPERTIES EXCLUDE_FROM_ALL TRUE)
