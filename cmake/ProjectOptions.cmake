# Options every target links instead of repeating flags per target. Warnings are chosen
# per compiler: each one rejects or ignores the others' spellings with a warning of its own.
add_library(project_warnings INTERFACE)
if(MSVC)
  # C4265: a class with virtual functions and a non-virtual destructor.
  target_compile_options(project_warnings INTERFACE /W4 /permissive- /w14265)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(project_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow-uncaptured-local -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(project_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
endif()

add_library(project_options INTERFACE)
target_compile_definitions(project_options INTERFACE
  QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  SUITE_VERSION_TEXT="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${PROJECT_VERSION_TWEAK}"
  SUITE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  SUITE_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  SUITE_VERSION_PATCH=${PROJECT_VERSION_PATCH}
  SUITE_VERSION_TWEAK=${PROJECT_VERSION_TWEAK})
if(SUITE_SANITIZE AND MSVC)
  target_compile_options(project_options INTERFACE /fsanitize=address)
elseif(SUITE_SANITIZE)
  target_compile_options(project_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()

if(SUITE_TSAN)
  target_compile_options(project_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=thread)
endif()
if(SUITE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SUITE_FUZZ needs clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage for the fuzzer in every library; the fuzz targets add the fuzzer's main.
  target_compile_options(project_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()

# Platform units: <name>_win.cpp is built only for Windows, <name>_posix.cpp everywhere else.
function(suite_filter_platform_sources var)
  set(_list ${${var}})
  if(WIN32)
    list(FILTER _list EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER _list EXCLUDE REGEX "_win\\.cpp$")
  endif()
  set(${var} ${_list} PARENT_SCOPE)
endfunction()

# Builds a library from every .cpp/.h of one folder, so new units need no build edit;
# the arguments after the folder are its public link libraries.
function(suite_folder_library name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER _src INCLUDE REGEX "\\.cpp$")
  suite_filter_platform_sources(_src)
  if(NOT _src)
    # Nothing to compile yet: an interface library keeps dependants building.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${dir})
    target_link_libraries(${name} INTERFACE project_options ${ARGN})
    return()
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  suite_filter_platform_sources(_src)
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${dir})
  target_link_libraries(${name} PRIVATE project_warnings PUBLIC project_options ${ARGN})
endfunction()

# One gtest executable per test folder: every test_*.cpp in it.
function(suite_test_folder name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE project_warnings project_options GTest::gtest GTest::gmock Threads::Threads ${ARGN})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
