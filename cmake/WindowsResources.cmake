# Windows: each program is a GUI executable (no console window) carrying its icon
# (resources/icons/windows/<program>.ico) and a version resource with the project's version,
# generated from resources/windows/program.rc.in. Nothing happens elsewhere.
set(SUITE_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources)
if(WIN32)
  enable_language(RC)
endif()

# Target Program with a description; the version parts default to the project's.
function(suite_windows_resources target description)
  if(NOT DEFINED SUITE_RC_VERSION)
    set(SUITE_RC_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${PROJECT_VERSION_TWEAK})
  endif()
  set(SUITE_RC_VERSION_DOTS ${SUITE_RC_VERSION})
  string(REPLACE "." "," SUITE_RC_VERSION_COMMAS ${SUITE_RC_VERSION})
  set(SUITE_RC_PROGRAM ${target})
  set(SUITE_RC_DESCRIPTION "${description}")
  get_filename_component(SUITE_RC_ICON ${SUITE_RESOURCES_DIR}/icons/windows/${target}.ico ABSOLUTE)
  set(_rc ${CMAKE_CURRENT_BINARY_DIR}/windows/${target}.rc)
  configure_file(${SUITE_RESOURCES_DIR}/windows/program.rc.in ${_rc} @ONLY)
  target_sources(${target} PRIVATE ${_rc})
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()

# The suite's programs that this tree builds.
function(suite_windows_programs)
  if(NOT WIN32)
    return()
  endif()
  foreach(entry "quillon2|Android logcat viewer" "Skiffway|APK installer and launcher"
                "Sweepwell|Removes the suite's settings files")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 description)
    if(TARGET ${program})
      suite_windows_resources(${program} "${description}")
    endif()
  endforeach()
endfunction()
