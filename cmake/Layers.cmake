# The layers' parts that both the program and the web page are built of, declared once
# for both builds (CMakeLists.txt and cmake/Web.cmake each include this). A part names
# only what it leaves to the other build; every other file under its folders is in
# both, so a new file reaches the page as it reaches the program.
tf_library(tf_machine   PATHS src/machine)
tf_library(tf_program   PATHS src/program LINKS tf_machine)
# The host's parts that need no outside library. The conversion of host text comes
# from glibc iconv in the program (host_text.cpp and charset_text.cpp, added by the
# native build) and from the baked CP932 tables on the page
# (frontends/web/host_text_from_tables.cpp).
tf_library(tf_host_core PATHS src/host/dos src/host/text src/host/clock src/host/files
                        EXCEPT src/host/text/host_text.cpp src/host/text/charset_text.cpp
                        LINKS tf_machine)
# The web front end's parts that need no browser (the program's tests link them too);
# the CP932 tables, baked by the native build, are added by each build.
tf_library(tf_web       PATHS src/frontends/web
                        EXCEPT src/frontends/web/bakers
                               src/frontends/web/host_text_from_tables.cpp
                               src/frontends/web/page_beeper.cpp
                               src/frontends/web/page_bridge.cpp
                               src/frontends/web/web_host.cpp
                        LINKS tf_host_core tf_machine)
# The app's parts the page shares: running the program and checking question files.
# The command line and the SDL module's loader are the program's alone, app/web the
# page's entry.
tf_library(tf_app_core  PATHS src/app
                        EXCEPT src/app/web src/app/command_line.cpp src/app/sdl_module_loader.cpp
                        LINKS tf_program tf_host_core tf_machine)
