# tf_library(name folder deps...): a static library of every .cpp under folder
# (main.cpp, the program's entry, app/web/, the web page's, and the entry of a
# loadable module, built into the module alone, stay out).
function(tf_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/src/app/web/")
  list(FILTER sources EXCLUDE REGEX "_module_entry\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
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
      # 63 ms lets the queue run dry, and the user would hear that gap too. They run
      # alone, not beside the rest of the suite.
      set(alone "WindowEndToEnd.TheBeeperPlays*:WindowEndToEnd.F9*:*.SignalsEndTheProgram*")
      gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
                           TEST_FILTER "-${alone}")
      gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
                           TEST_FILTER "${alone}" PROPERTIES RUN_SERIAL TRUE)
    else()
      gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60)
    endif()
  endif()
endfunction()
