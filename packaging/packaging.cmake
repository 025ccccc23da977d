# Installing: the two programs, the sample playbooks and formation files, a desktop
# entry, an icon set, the playbook file type and manual pages; `cpack` (make package)
# wraps the same files in a Debian package.
include(GNUInstallDirs)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(VELKARO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velkaro)

install(TARGETS velkaro velkaro-book RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Loaded or started only when needed; the programs look for them in libexec/velkaro.
install(TARGETS velkaro-book-pictures RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/velkaro)
install(TARGETS velkaro_encoders LIBRARY DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/velkaro)
install(FILES examples/plays.sit examples/forms.sit examples/Defense.sit
        DESTINATION ${CMAKE_INSTALL_DATADIR}/velkaro)
install(FILES ${PACKAGING_DIR}/velkaro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PACKAGING_DIR}/velkaro.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PACKAGING_DIR}/velkaro.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PACKAGING_DIR}/copyright DESTINATION ${VELKARO_DOC_DIR})

# The PNG icons are drawn from the SVG, so the two cannot differ.
set(generated_files)
foreach(size 16 22 24 32 48 64 128 256)
  set(icon ${PACKAGING_OUT}/icons/${size}x${size}/velkaro.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGING_OUT}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${icon} ${PACKAGING_DIR}/velkaro.svg
    DEPENDS ${PACKAGING_DIR}/velkaro.svg VERBATIM)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  list(APPEND generated_files ${icon})
endforeach()

# The manual pages are made from --help and --version, so they say what the programs say.
foreach(program velkaro velkaro-book)
  if(program STREQUAL "velkaro")
    set(summary "play editor for basketball coaches")
  else()
    set(summary "command-line companion to Velkaro's playbook files")
  endif()
  set(page ${PACKAGING_OUT}/man/${program}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGING_OUT}/man
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program} -DSUMMARY=${summary}
            -DOUTPUT=${page} -P ${PACKAGING_DIR}/make_manpage.cmake
    COMMAND ${GZIP} -9nf ${page}
    DEPENDS ${program} ${PACKAGING_DIR}/make_manpage.cmake VERBATIM)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  list(APPEND generated_files ${page}.gz)
endforeach()

configure_file(${PACKAGING_DIR}/changelog.in ${PACKAGING_OUT}/changelog @ONLY)
add_custom_command(OUTPUT ${PACKAGING_OUT}/changelog.gz
  COMMAND ${GZIP} -9nkf ${PACKAGING_OUT}/changelog
  DEPENDS ${PACKAGING_OUT}/changelog VERBATIM)
install(FILES ${PACKAGING_OUT}/changelog.gz DESTINATION ${VELKARO_DOC_DIR})
list(APPEND generated_files ${PACKAGING_OUT}/changelog.gz)

add_custom_target(velkaro_install_files ALL DEPENDS ${generated_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkaro)
set(CPACK_PACKAGE_VENDOR "Velkaro developers")
set(CPACK_PACKAGE_CONTACT "Velkaro developers <velkaro@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "play editor for basketball coaches")
set(CPACK_PACKAGE_DESCRIPTION [[
Velkaro draws basketball plays on a half or full court, animates them step
by step, draws the paths of the players and the ball, and saves the plays in
plain-text playbook files (.sit). velkaro-book lists, checks, edits, renders
and animates playbooks on the command line.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The package built from this tree's programs and checked as installed; the sanitizer
# build leaves it out (`make sanitize` runs ctest -LE package).
add_test(NAME Package.BuildsInstallsAndValidates
  COMMAND ${PACKAGING_DIR}/check_package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(Package.BuildsInstallsAndValidates PROPERTIES LABELS package)
