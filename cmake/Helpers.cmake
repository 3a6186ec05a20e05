# Folder names to leave out of this build tree (a developer's partial build; empty normally).
set(PS_SKIP_FOLDERS "" CACHE STRING "Folder names skipped by ps_add_subfolders")

# Adds every direct subfolder of the current source folder that has a CMakeLists.txt.
# Each service, subsystem or test folder owns its own CMakeLists.txt.
function(ps_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(child IN_LIST PS_SKIP_FOLDERS)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# ps_add_test(NAME SOURCES... LIBS ...) builds a GoogleTest executable and registers its tests.
# Tests run from the source root so that data/ and tests/ fixtures resolve.
function(ps_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen"
               ENVIRONMENT "SDL_AUDIODRIVER=dummy"
               ENVIRONMENT "PS_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               TIMEOUT 300)
endfunction()

# ps_add_bench(NAME SOURCES... LIBS ...) builds a Google Benchmark executable.
function(ps_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# Like ps_add_subfolders but skips the named folders (added explicitly, in order).
function(ps_add_subfolders_except)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(child IN_LIST ARGN OR child IN_LIST PS_SKIP_FOLDERS)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# ps_add_game_library(NAME LIBS ...) builds one game subsystem from every .cpp of the current
# folder as an OBJECT library, so each behaviour's static type registration is always linked.
# Programs and tests link the whole game with ps_game_libraries(<var>).
function(ps_add_game_library name)
  cmake_parse_arguments(G "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${G_LIBS})
  set_property(GLOBAL APPEND PROPERTY PS_GAME_LIBRARIES ${name})
endfunction()

# The game links as one shared library of every registered game subsystem and engine component:
# each test program and benchmark then carries only its own code, not a copy of the whole game
# (that copy made every build tree several gigabytes). Made at the first call, once every game
# folder has registered its library.
function(ps_game_libraries out)
  if(NOT TARGET pathstrike_game)
    get_property(libs GLOBAL PROPERTY PS_GAME_LIBRARIES)
    add_library(pathstrike_game SHARED)
    target_link_libraries(pathstrike_game PUBLIC ${libs})
  endif()
  set(${out} pathstrike_game PARENT_SCOPE)
endfunction()

# ps_add_component_library(NAME SOURCES ... LIBS ...) builds engine components (types registered
# by static objects) as an OBJECT library, linked whole into the game's shared library through
# ps_game_libraries like the game subsystems.
function(ps_add_component_library name)
  cmake_parse_arguments(C "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${C_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${C_LIBS})
  set_property(GLOBAL APPEND PROPERTY PS_GAME_LIBRARIES ${name})
endfunction()
