# Helpers shared by every folder's CMakeLists.txt.

function(ab_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor
    -Wno-missing-field-initializers
    # GCC 12 reports false overlaps in std::string concatenation at -O3.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  if(ARMYBASE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(ARMYBASE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# ab_library(NAME DEPS dep... OPTIONAL_DEPS dep...): a static library of every
# .cpp in the folder. OPTIONAL_DEPS are linked when those targets exist.
function(ab_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;OPTIONAL_DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    set(_empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_empty} "// no sources yet\n")
    set(_src ${_empty})
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ab_base ${ARG_DEPS})
  foreach(dep ${ARG_OPTIONAL_DEPS})
    if(TARGET ${dep})
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  ab_warnings(${name})
endfunction()

# The suite's own temp folder: every test runs with TMPDIR here, and
# tests/support/CMakeLists.txt empties it before the tests and fails the run
# when a test left anything in it.
set(ARMYBASE_TEST_TMPDIR ${CMAKE_BINARY_DIR}/test-tmp)

# ab_tests(NAME DEPS dep...): one GoogleTest executable of every .cpp in the
# folder, registered with CTest test by test.
# ENVIRONMENT var=value... is set for every test of the executable.
function(ab_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;ENVIRONMENT" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_src})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ARMYBASE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ARMYBASE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  ab_warnings(${name})
  # One value per property: gtest_discover_tests flattens lists in PROPERTIES.
  set(_props TIMEOUT 600 ENVIRONMENT_MODIFICATION "TMPDIR=set:${ARMYBASE_TEST_TMPDIR}"
    FIXTURES_REQUIRED armybase_test_tmpdir)
  if(ARG_ENVIRONMENT)
    list(APPEND _props ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  # Cases go by the names their INSTANTIATE gives them, never by the printed
  # bytes of their parameter (which change from build to build).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${_props})
endfunction()
