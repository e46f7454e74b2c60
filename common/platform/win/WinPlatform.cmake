# The Windows platform core: Windows API and the C++ standard library only, so the suite's
# Windows build and the mingw/wine test project (tests/win) build the same files.
file(GLOB _win_platform_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
add_library(win_platform STATIC ${_win_platform_src})
target_include_directories(win_platform PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(win_platform PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_compile_features(win_platform PUBLIC cxx_std_20)
target_link_libraries(win_platform PUBLIC shell32 shlwapi ole32 user32 advapi32 version)
