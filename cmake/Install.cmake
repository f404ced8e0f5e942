# The desktop install: `cmake --install build/release` (DESTDIR and --prefix work as usual)
# puts the program in bin/, its content in share/lastlane/ (where the program finds it, next
# to its own folder), a desktop entry, icons at the hicolor theme's sizes, the AppStream
# metadata and the manual page. `scripts/package` makes a .deb of it with CPack.

# The manual page and the icons come from the program itself, so they never drift from
# --help and the game's art. Both are quick and run only when the program is relinked.
set(LL_MAN_PAGE ${CMAKE_BINARY_DIR}/lastlane.6)
set(LL_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
add_custom_command(OUTPUT ${LL_MAN_PAGE}
                   COMMAND lastlane --man > ${LL_MAN_PAGE}
                   DEPENDS lastlane
                   COMMENT "Writing the manual page")
add_custom_command(OUTPUT ${LL_ICON_DIR}/hicolor/48x48/apps/lastlane.png
                   COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy $<TARGET_FILE:lastlane>
                           --write-icons ${LL_ICON_DIR} --content ${CMAKE_SOURCE_DIR}/content > /dev/null
                   DEPENDS lastlane ${CMAKE_SOURCE_DIR}/content/sprites/zombies.json
                   COMMENT "Drawing the application icons")
add_custom_target(lastlane_desktop_files ALL
                  DEPENDS ${LL_MAN_PAGE} ${LL_ICON_DIR}/hicolor/48x48/apps/lastlane.png)

set(LL_APP_ID org.lastlane.LastLane)
install(TARGETS lastlane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lastlane
        PATTERN "lab" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lastlane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${LL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${LL_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${LL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_PACKAGE_NAME lastlane)
set(CPACK_PACKAGE_VENDOR "The Last Lane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-view shooter against waves of ragdoll zombies")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Last Lane developers <dev@lastlane.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "side-view shooter against waves of ragdoll zombies
 Hold the road with two guns, a melee weapon, bombs, fire bottles, a rocket
 strike and a heal, through thirty levels of ragdoll zombies and bosses.")
# The shared libraries come from dpkg-shlibdeps; the font is read as a file.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
