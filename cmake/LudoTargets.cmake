# Helpers every folder uses to declare its targets the same way.

# Warnings on and fatal for our own code.
function(ludo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
  # GCC 12's optimiser reports false positives from inlined standard-library code at -O2; keep them
  # visible as warnings but do not fail the build on them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-error=stringop-overflow
      -Wno-error=array-bounds -Wno-error=maybe-uninitialized -Wno-error=stringop-overread)
  endif()
endfunction()

# ludo_library(name SOURCES ... [DEPS ...]): a static library of one layer. Include paths are rooted
# at src/ so code includes "util/string_util.h", "engine/game_object.h", "net/wire/header.h".
function(ludo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  ludo_warnings(${name})
endfunction()

# ludo_test(name SOURCES ... [DEPS ...]): a GoogleTest binary registered with ctest.
function(ludo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    LUDO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LUDO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  ludo_warnings(${name})
  include(GoogleTest)
  # Stored settings of tests go under the build tree, never into the user's own data folder.
  set(test_env "LUDO_RESOURCES=${CMAKE_SOURCE_DIR}/resources" "LUDO_DATA_DIR=${CMAKE_BINARY_DIR}/test-data/${name}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${test_env}")
endfunction()

# ludo_fuzz(name SOURCES ... [DEPS ...]): a fuzz target exposing LLVMFuzzerTestOneInput.
# Without LUDO_LIBFUZZER it links a small replay driver instead, and ctest replays the seed corpus
# in tools/fuzz/corpus/<name> through it (under the sanitizer build this catches memory faults).
function(ludo_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(target fuzz_${name})
  if(LUDO_LIBFUZZER)
    add_executable(${target} ${ARG_SOURCES})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tools/fuzz/replay_main.cpp)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  ludo_warnings(${target})
  add_test(NAME fuzz_replay.${name}
           COMMAND ${target} ${CMAKE_SOURCE_DIR}/tools/fuzz/corpus/${name})
endfunction()
