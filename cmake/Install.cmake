# Installing the suite like any desktop program (cmake --install), and its Debian package
# (cpack -G DEB). Programs built elsewhere in the tree are installed once their target exists.
include(GNUInstallDirs)

# The package's name, also the folder of its shared files: share/<name>/manual holds the
# manual, which the programs find at ../share/<name>/manual from their own folder.
set(SUITE_PACKAGE_NAME android-dev-suite)
# For the programs' lookup of GetApplicationFolder()/../share/<name>/manual.
target_compile_definitions(project_options INTERFACE SUITE_SHARE_NAME="${SUITE_PACKAGE_NAME}")

set(_suite_programs)
foreach(program quillon2 Skiffway Sweepwell)
  if(TARGET ${program})
    list(APPEND _suite_programs ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/${program}.desktop
      DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  endif()
endforeach()

file(GLOB _suite_icons CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/icons/app/*.svg)
install(FILES ${_suite_icons} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/manual/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/${SUITE_PACKAGE_NAME}/manual OPTIONAL
  PATTERN CMakeLists.txt EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SUITE_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Android developer suite: logcat viewer, APK installer, data removal")
set(CPACK_PACKAGE_DESCRIPTION
  "Quillon (quillon2) shows and filters the log of devices attached through adb; Skiffway installs and starts an APK; Sweepwell removes the suite's settings files.")
set(CPACK_PACKAGE_CONTACT "Android developer suite maintainers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# Debian's SDK tools the programs run, and the libraries the binaries need (the package
# check compares these with what the installed binaries link). libqt6svg6 renders the icons.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "adb, aapt, libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), libqt6svg6 (>= 6.4), libpcre2-8-0 (>= 10.34), libpcre2-16-0 (>= 10.34), liblz4-1 (>= 1.9), libstdc++6 (>= 12), libgcc-s1 (>= 3.0), libc6 (>= 2.34)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "android-framework-res, fonts-ipafont-gothic")
include(CPack)

# Builds the package, unpacks it into a scratch root and starts each program from there.
# Sanitized builds link run-time libraries that no package should depend on.
if(SUITE_BUILD_TESTS AND NOT SUITE_SANITIZE AND NOT SUITE_TSAN)
  add_test(NAME SuitePackage
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-package.sh ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND}
      "${_suite_programs}")
  set_tests_properties(SuitePackage PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 240 )
endif()
