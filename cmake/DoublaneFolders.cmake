# Every source folder is one library made of the .cpp files it holds, so a new
# file needs no edit here. A folder with no sources yet makes an interface
# library, which keeps the dependency graph the same while it is empty.
function(doublane_folder_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX ".*/(web_)?main\\.cpp$")
  # What the desktop and the browser do differently is in files of their own (src/CMakeLists.txt).
  foreach(pattern ${DOUBLANE_EXCLUDED_SOURCES})
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  # A folder's rules/ is a library of its own (see doublane_rules_library). The pattern names
  # the folder in full, so a checkout that happens to sit below a folder called rules/ keeps its
  # sources.
  list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/rules/")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# A mode's rules core: plain C++ with no engine service, linked by the game, the server and the
# tests alike.
function(doublane_rules_library name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/rules/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# Gives a test program a home folder of its own below the build folder (tests/test_home.cpp).
function(doublane_test_home target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/test_home.cpp)
  target_compile_definitions(${target} PRIVATE DOUBLANE_TEST_HOME="${CMAKE_BINARY_DIR}/test-home")
endfunction()

# One test executable per folder of tests/, discovered by CTest.
function(doublane_test_folder name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  # The tests of a rules core are their own executable, which links the core alone.
  if(NOT name MATCHES "_rules_tests$")
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/rules/")
  endif()
  if(srcs)
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    doublane_test_home(${name})
    target_compile_definitions(${name} PRIVATE
      DOUBLANE_ASSET_DIR="${DOUBLANE_ASSET_DIR}"
      DOUBLANE_BINARY_DIR="${CMAKE_BINARY_DIR}"
      DOUBLANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    # Parameterised cases are named by their generators or indexes: printed values would put
    # raw bytes into every CTest line.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
  endif()
endfunction()
