# Installation in the usual freedesktop places, and a .deb through CPack:
#   bin/doublane, bin/doublane-server
#   share/doublane/            the assets (sprites, font, sounds), found by app/asset_locator.*
#   share/applications/        the .desktop entry
#   share/icons/hicolor/       the emblem as SVG and as a 256 px PNG
#   share/metainfo/            the AppStream metadata
include(GNUInstallDirs)
set(DOUBLANE_APP_ID org.doublane.Doublane)
set(pkg_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/doublane.desktop.in
  ${pkg_dir}/${DOUBLANE_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/doublane.metainfo.xml.in
  ${pkg_dir}/${DOUBLANE_APP_ID}.metainfo.xml @ONLY)
set(icon_svg ${PROJECT_SOURCE_DIR}/assets/ui/logo_mark.svg)
set(icon_png ${pkg_dir}/${DOUBLANE_APP_ID}.png)
add_custom_command(OUTPUT ${icon_png}
  COMMAND doublane_icon_png ${icon_svg} ${icon_png} 256
  DEPENDS doublane_icon_png ${icon_svg}
  COMMENT "Rasterising the desktop icon"
  VERBATIM)
add_custom_target(doublane_icon ALL DEPENDS ${icon_png})

# Release binaries are linked without their symbol tables: what gets installed is what ships.
foreach(program doublane doublane-server)
  if(TARGET ${program})
    target_link_options(${program} PRIVATE $<$<CONFIG:Release>:-s>)
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# The game takes the parts of the C++ runtime it uses into its own binary (and drops the unused
# sections): loading and binding the shared libstdc++ was about a tenth of its start-up.
if(TARGET doublane)
  target_link_options(doublane PRIVATE
    $<$<CONFIG:Release>:-static-libstdc++ -static-libgcc -Wl,--gc-sections>)
endif()
# The font is the system's (fonts-dejavu-core): the installed assets link to it, not a copy.
set(DOUBLANE_SYSTEM_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
install(DIRECTORY ${DOUBLANE_ASSET_DIR}/ DESTINATION ${DOUBLANE_INSTALL_ASSET_DIR}
  PATTERN DejaVuSans-Bold.ttf EXCLUDE)
install(CODE "
  set(fonts \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DOUBLANE_INSTALL_ASSET_DIR}/fonts\")
  file(MAKE_DIRECTORY \"\${fonts}\")
  file(CREATE_LINK ${DOUBLANE_SYSTEM_FONT} \"\${fonts}/DejaVuSans-Bold.ttf\" SYMBOLIC)
")
install(FILES ${pkg_dir}/${DOUBLANE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg_dir}/${DOUBLANE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${DOUBLANE_APP_ID}.svg)
install(FILES ${icon_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME doublane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Number-merge puzzle game with two games on one play screen")
set(CPACK_PACKAGE_CONTACT "Doublane developers <dev@doublane.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened when first used rather than linked, so the scan of the binaries cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libsecret-1-0, libopenal1, libvorbisfile3, libsdl2-image-2.0-0, libsdl2-ttf-2.0-0, fonts-dejavu-core")
include(CPack)
