# veldrane_module(<target> [DEPS <libs...>])
# A static library of every .cpp in the calling folder (not recursive).
function(veldrane_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${_srcs})
  target_include_directories(${target} PUBLIC ${VELDRANE_ROOT})
  target_compile_definitions(${target} PUBLIC VELDRANE_CONTENT_DIR="${VELDRANE_CONTENT_DIR}"
                             VELDRANE_CONTENT_FROM_BIN="${VELDRANE_CONTENT_FROM_BIN}"
                             VELDRANE_VERSION="${PROJECT_VERSION}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# veldrane_xvfb_server(<var>)
# A display number to start looking from, different for every test that needs a display: xvfb-run
# picks the first free one from there, and tests started at the same moment from the same number
# can both take it. The servers run with -noreset: by default Xvfb resets when its last client
# leaves, and a test that opens its next window in that moment finds no display.
function(veldrane_xvfb_server var)
  get_property(_next GLOBAL PROPERTY VELDRANE_XVFB_NEXT)
  if(NOT _next)
    set(_next 120)
  endif()
  math(EXPR _after "${_next} + 7")
  set_property(GLOBAL PROPERTY VELDRANE_XVFB_NEXT ${_after})
  set(${var} ${_next} PARENT_SCOPE)
endfunction()

# veldrane_test(<name> SOURCES <files...> DEPS <libs...> [LABELS <labels>] [XVFB])
# One GoogleTest binary registered as one ctest test.
function(veldrane_test name)
  cmake_parse_arguments(ARG "XVFB" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${VELDRANE_ROOT})
  if(ARG_XVFB)
    veldrane_xvfb_server(_server)
    add_test(NAME ${name} COMMAND xvfb-run -a -n ${_server} -s "-screen 0 1280x800x24 -noreset" $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "VELDRANE_CONTENT_DIR=${VELDRANE_CONTENT_DIR}")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# veldrane_add_subfolders([DEPTH2])
# Adds every child folder (and with DEPTH2 every grandchild) of the calling folder that has a
# CMakeLists.txt; each test, benchmark or tool folder owns its own.
function(veldrane_add_subfolders)
  cmake_parse_arguments(ARG "DEPTH2" "" "" ${ARGN})
  set(_globs ${CMAKE_CURRENT_SOURCE_DIR}/*/)
  if(ARG_DEPTH2)
    list(APPEND _globs ${CMAKE_CURRENT_SOURCE_DIR}/*/*/)
  endif()
  file(GLOB _dirs LIST_DIRECTORIES true ${_globs})
  list(SORT _dirs)
  foreach(d IN LISTS _dirs)
    if(IS_DIRECTORY ${d} AND EXISTS ${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()

# veldrane_link_game(<target>)
# Links every module library the game is made of, as one group since game modules call each
# other; a module that is not in the build is simply left out.
function(veldrane_link_game target)
  set(_libs "")
  foreach(lib core storage net platform physics anim render gl audio input ui debuggui mobileads
              gamedata host sounds bike tracks race raceui frontend vr analytics adscore
              immersiveads adplacement)
    if(TARGET veldrane_${lib})
      list(APPEND _libs veldrane_${lib})
    endif()
  endforeach()
  string(JOIN "," _group ${_libs})
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${_group}>")
endfunction()
