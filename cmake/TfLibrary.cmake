# tf_sources(var PATHS path... [EXCEPT path...]): the sources tf_library would take.
function(tf_sources var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PATHS;EXCEPT")
  set(sources "")
  foreach(path IN LISTS arg_PATHS)
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${path})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${path}/*.cpp)
      list(APPEND sources ${found})
    elseif(EXISTS ${CMAKE_SOURCE_DIR}/${path})
      list(APPEND sources ${CMAKE_SOURCE_DIR}/${path})
    else()
      message(FATAL_ERROR "tf_sources: no ${path}")
    endif()
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "_module_entry\\.cpp$")
  foreach(except IN LISTS arg_EXCEPT)
    if(TARGET ${except})
      get_target_property(taken ${except} SOURCES)
      if(taken)
        list(REMOVE_ITEM sources ${taken})
      endif()
    elseif(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${except})
      string(REGEX REPLACE "([.+])" "\\\\\\1" folder "${CMAKE_SOURCE_DIR}/${except}/")
      list(FILTER sources EXCLUDE REGEX "^${folder}")
    elseif(EXISTS ${CMAKE_SOURCE_DIR}/${except})
      list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${except})
    else()
      message(FATAL_ERROR "tf_sources: no ${except} to leave out")
    endif()
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# tf_library(name PATHS path... [EXCEPT path...] [LINKS dep...]): a static library of
# every .cpp under the PATHS (folders or files) but the EXCEPT ones (folders, files, or
# libraries already declared, whose sources it leaves to them). The entries stay out:
# main.cpp, the program's, and the entry of a loadable module, built into it alone.
# A layer split into parts takes, in its last part, everything its other parts leave
# (EXCEPT those parts), so that no file of a layer can fall out of the build.
function(tf_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PATHS;EXCEPT;LINKS")
  tf_sources(sources PATHS ${arg_PATHS} EXCEPT ${arg_EXCEPT})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${arg_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${arg_LINKS})
  endif()
endfunction()

# The layers stand on each other in one direction only: the machine links nothing
# and the program only the machine. Checked when the build is configured.
function(tf_check_layers)
  get_target_property(machine_links tf_machine LINK_LIBRARIES)
  if(machine_links)
    message(FATAL_ERROR "tf_machine must link no library, it links: ${machine_links}")
  endif()
  get_target_property(program_links tf_program LINK_LIBRARIES)
  if(NOT program_links STREQUAL "tf_machine")
    message(FATAL_ERROR "tf_program must link only tf_machine, it links: ${program_links}")
  endif()
endfunction()

# tf_check_sources(target...): every .cpp under src/ is built into exactly one of the
# libraries, or is an entry (main.cpp, a module's entry, a baker, the page's app/web,
# the page's own front-end parts). Checked when the build is configured, so that a file
# neither falls out of the build nor is linked twice.
function(tf_check_sources)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
  tf_sources(entries PATHS src EXCEPT ${ARGN})
  set(counted "")
  foreach(target IN LISTS ARGN)
    get_target_property(taken ${target} SOURCES)
    foreach(source IN LISTS taken)
      if(source IN_LIST counted)
        message(FATAL_ERROR "${source} is in two libraries (the second: ${target})")
      endif()
      list(APPEND counted ${source})
    endforeach()
  endforeach()
  foreach(source IN LISTS entries)
    if(NOT source MATCHES "/src/(app/web|frontends/web)/")
      message(FATAL_ERROR "${source} is in no library: give it to a layer's part")
    endif()
  endforeach()
endfunction()

# tf_test(name folder deps...): one GoogleTest program of every .cpp under tests/folder.
function(tf_test name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(sources)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
      TF_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TF_BINARY="$<TARGET_FILE:tfquiz>")
    if(folder STREQUAL "e2e")
      add_dependencies(${name} tfquiz)  # runs the real program
    endif()
    if(folder STREQUAL "e2e")
      # Tests that hear the beeper's samples or time the end after a signal need the
      # machine's attention: a program thread held up for more than the sound queue's
      # 63 ms lets the queue run dry, and the user would hear that gap too; so does the
      # one that times each typed letter to its picture. They run alone, not beside the
      # rest of the suite.
      set(alone "WindowEndToEnd.TheBeeperPlays*:WindowEndToEnd.F9*:*.SignalsEndTheProgram*:WindowTyping.*")
      gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
                           TEST_FILTER "-${alone}")
      gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
                           TEST_FILTER "${alone}" PROPERTIES RUN_SERIAL TRUE)
    else()
      gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60)
    endif()
  endif()
endfunction()
