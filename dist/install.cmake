# What `cmake --install` puts where, and the Debian package made of it with
# `cpack -G DEB`. The executable finds its content from its own place
# (bin/../share/toylaunch, see app/install_paths.h), so any prefix works.
include(GNUInstallDirs)

set(TOYLAUNCH_DIST ${CMAKE_SOURCE_DIR}/dist)
set(TOYLAUNCH_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/toylaunch)
file(RELATIVE_PATH TOYLAUNCH_DATA_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${TOYLAUNCH_INSTALL_DATA})
target_compile_definitions(toylaunch PRIVATE TOYLAUNCH_DATA_FROM_BIN="${TOYLAUNCH_DATA_FROM_BIN}")

install(DIRECTORY ${TOYLAUNCH_ASSET_DIR}/ DESTINATION ${TOYLAUNCH_INSTALL_DATA})
# The tutorial's spoken lines are made at build time (app/CMakeLists.txt); an
# installed game reads them from its content folder.
install(DIRECTORY ${TOYLAUNCH_SOUND_DIR}/ DESTINATION ${TOYLAUNCH_INSTALL_DATA}/sounds FILES_MATCHING PATTERN "*.wav")

configure_file(${TOYLAUNCH_DIST}/toylaunch.desktop.in ${CMAKE_BINARY_DIR}/dist/${TOYLAUNCH_APP_ID}.desktop @ONLY)
configure_file(${TOYLAUNCH_DIST}/toylaunch.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${TOYLAUNCH_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${TOYLAUNCH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${TOYLAUNCH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Drawn by tools/icon/make_icon.py.
install(FILES ${TOYLAUNCH_DIST}/icons/toylaunch-256.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
  RENAME ${TOYLAUNCH_APP_ID}.png)
install(FILES ${TOYLAUNCH_DIST}/icons/toylaunch.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${TOYLAUNCH_APP_ID}.svg)

# The manual page is made from --help by help2man, so that it lists the
# options the game has.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(man ${CMAKE_BINARY_DIR}/dist/toylaunch.6)
  add_custom_command(OUTPUT ${man}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
      ${HELP2MAN} --section=6 --no-info --no-discard-stderr
      --name "a 3D arcade game: throw a rag-doll hero from a toy car"
      --include ${TOYLAUNCH_DIST}/toylaunch.h2m --output ${man} $<TARGET_FILE:toylaunch>
    DEPENDS toylaunch ${TOYLAUNCH_DIST}/toylaunch.h2m
    COMMENT "Writing the manual page toylaunch.6")
  # Installed compressed, as Debian's policy has manual pages: at the most
  # compression, and with no name or time stamp inside, so that the same
  # page makes the same file.
  add_custom_command(OUTPUT ${man}.gz
    COMMAND gzip -9 -n -k -f ${man}
    DEPENDS ${man}
    COMMENT "Compressing the manual page")
  add_custom_target(manpage ALL DEPENDS ${man} ${man}.gz)
  install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(WARNING "help2man not found: no manual page (scripts/deps installs it)")
endif()

# The validators of the desktop entry and the metadata, when installed.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(TOYLAUNCH_TESTS AND DESKTOP_FILE_VALIDATE)
  add_test(NAME dist.desktop_entry COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_BINARY_DIR}/dist/${TOYLAUNCH_APP_ID}.desktop)
  set_tests_properties(dist.desktop_entry PROPERTIES LABELS unit)
endif()
if(TOYLAUNCH_TESTS AND APPSTREAMCLI)
  add_test(NAME dist.metainfo COMMAND ${APPSTREAMCLI} validate --no-net --explain
    ${CMAKE_BINARY_DIR}/dist/${TOYLAUNCH_APP_ID}.metainfo.xml)
  set_tests_properties(dist.metainfo PROPERTIES LABELS unit)
endif()

# The Debian package: the libraries' runtime packages come from
# dpkg-shlibdeps; what the game opens by name rather than links (the fonts,
# OpenGL through libepoxy and SDL) is listed here.
set(CPACK_PACKAGE_NAME toylaunch)
set(CPACK_PACKAGE_VENDOR "The toylaunch developers")
set(CPACK_PACKAGE_CONTACT "The toylaunch developers <toylaunch@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D arcade game: throw a rag-doll hero from a toy car")
set(CPACK_PACKAGE_DESCRIPTION "A toy car drives along a table-top track; in the slow-motion zone you
hold to raise the launch angle and let go to throw the car's passenger, a
rag-doll hero, across the room, through gold coins and into the baskets on
the shelf wall.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/toylaunch/toylaunch)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-ipafont-gothic, libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)

# An install into a temporary prefix and the package, checked as a player
# would meet them (scripts/check-install); the sanitizer build's binary is
# not one to install.
if(TOYLAUNCH_TESTS AND HELP2MAN AND DESKTOP_FILE_VALIDATE AND APPSTREAMCLI AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  add_test(NAME dist.install COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-install ${CMAKE_BINARY_DIR})
  set_tests_properties(dist.install PROPERTIES LABELS e2e TIMEOUT 600)
endif()
