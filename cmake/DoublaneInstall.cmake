# Installation in the usual freedesktop places, and a .deb through CPack:
#   bin/doublane (games/ under /usr), bin/doublane-server
#   share/games/doublane/      the assets (sprites, font, sounds), found by app/asset_locator.*,
#                              apart from the player's data (~/.local/share/doublane)
#   share/applications/        the .desktop entry
#   share/icons/hicolor/       the emblem as SVG and as PNGs of the usual sizes
#   share/metainfo/            the AppStream metadata
#   share/man/                 doublane(6), doublane-server(1)
#   share/doc/doublane/        copyright, changelog, the deployment guide
#   lib/systemd/system/        the service's unit, and /etc/default/doublane-server, its
#                              settings (the package starts and enables nothing)
include(GNUInstallDirs)
set(DOUBLANE_APP_ID org.doublane.Doublane)
set(pkg_dir ${CMAKE_BINARY_DIR}/packaging)
set(pkg_src ${PROJECT_SOURCE_DIR}/packaging)
configure_file(${pkg_src}/doublane.desktop.in ${pkg_dir}/${DOUBLANE_APP_ID}.desktop @ONLY)
configure_file(${pkg_src}/doublane.metainfo.xml.in ${pkg_dir}/${DOUBLANE_APP_ID}.metainfo.xml @ONLY)

set(icon_svg ${PROJECT_SOURCE_DIR}/assets/ui/logo_mark.svg)
set(icon_sizes 16 24 32 48 64 128 256)
set(icon_pngs)
foreach(size ${icon_sizes})
  set(png ${pkg_dir}/icons/${size}/${DOUBLANE_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pkg_dir}/icons/${size}
    COMMAND doublane_icon_png ${icon_svg} ${png} ${size}
    DEPENDS doublane_icon_png ${icon_svg}
    COMMENT "Rasterising the ${size} px desktop icon"
    VERBATIM)
  list(APPEND icon_pngs ${png})
endforeach()

# Manual pages, compressed the way Debian wants them (gzip -9n: no name or time inside).
set(man_pages)
foreach(page doublane.6 doublane-server.1)
  configure_file(${pkg_src}/man/${page} ${pkg_dir}/man/${page} @ONLY)
  add_custom_command(OUTPUT ${pkg_dir}/man/${page}.gz
    COMMAND gzip -9nkf ${pkg_dir}/man/${page}
    DEPENDS ${pkg_dir}/man/${page}
    VERBATIM)
  list(APPEND man_pages ${pkg_dir}/man/${page}.gz)
endforeach()
add_custom_command(OUTPUT ${pkg_dir}/changelog.gz
  COMMAND gzip -9nc ${pkg_src}/debian/changelog > ${pkg_dir}/changelog.gz
  DEPENDS ${pkg_src}/debian/changelog)
add_custom_target(doublane_packaging ALL DEPENDS ${icon_pngs} ${man_pages} ${pkg_dir}/changelog.gz)

# Release binaries are linked without their symbol tables, and without the sections nothing
# uses: what gets installed is what ships.
foreach(program doublane doublane-server)
  if(TARGET ${program})
    target_link_options(${program} PRIVATE $<$<CONFIG:Release>:-s -Wl,--gc-sections>)
  endif()
endforeach()
if(TARGET doublane)
  install(TARGETS doublane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
endif()
if(TARGET doublane-server)
  install(TARGETS doublane-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
endif()
# The game takes the parts of the C++ runtime it uses into its own binary (and drops the unused
# sections, above): loading and binding the shared libstdc++ was about a tenth of its start-up.
if(TARGET doublane)
  target_link_options(doublane PRIVATE $<$<CONFIG:Release>:-static-libstdc++ -static-libgcc>)
endif()
# The font is the system's (fonts-dejavu-core): the installed assets link to it, not a copy. The
# build's asset folder is also a CMake build folder: its bookkeeping stays out.
set(DOUBLANE_SYSTEM_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
install(DIRECTORY ${DOUBLANE_ASSET_DIR}/ DESTINATION ${DOUBLANE_INSTALL_ASSET_DIR} COMPONENT game
  PATTERN DejaVuSans-Bold.ttf EXCLUDE
  PATTERN CMakeFiles EXCLUDE
  PATTERN "*.cmake" EXCLUDE
  PATTERN "*.ninja" EXCLUDE)
# A relative link, as Debian wants within /usr; worked out from the final prefix (DESTDIR aside).
install(CODE "
  set(fonts \"\${CMAKE_INSTALL_PREFIX}/${DOUBLANE_INSTALL_ASSET_DIR}/fonts\")
  file(RELATIVE_PATH target \"\${fonts}\" ${DOUBLANE_SYSTEM_FONT})
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${fonts}\")
  file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${fonts}/DejaVuSans-Bold.ttf\" SYMBOLIC)
" COMPONENT game)
install(FILES ${pkg_dir}/${DOUBLANE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${pkg_dir}/${DOUBLANE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${DOUBLANE_APP_ID}.svg COMPONENT game)
foreach(size ${icon_sizes})
  install(FILES ${pkg_dir}/icons/${size}/${DOUBLANE_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
install(FILES ${pkg_dir}/man/doublane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
  COMPONENT game)
install(FILES ${pkg_dir}/man/doublane-server.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT server)
install(FILES ${pkg_src}/debian/copyright ${pkg_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/doublane COMPONENT game)
install(FILES ${pkg_src}/debian/copyright ${pkg_dir}/changelog.gz
  ${PROJECT_SOURCE_DIR}/docs/deployment.md
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/doublane-server COMPONENT server)
# Installing to /usr (the .deb), the game goes to /usr/games as Debian keeps games, and the
# service's unit and settings where systemd and Debian look for them; below any other prefix,
# everything stays below it. Worked out at install time, when the prefix is known.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}/usr/games\")
    file(RENAME \"\$ENV{DESTDIR}/usr/${CMAKE_INSTALL_BINDIR}/doublane\"
      \"\$ENV{DESTDIR}/usr/games/doublane\")
    file(GLOB left \"\$ENV{DESTDIR}/usr/${CMAKE_INSTALL_BINDIR}/*\")
    if(NOT left)
      file(REMOVE \"\$ENV{DESTDIR}/usr/${CMAKE_INSTALL_BINDIR}\")
    endif()
  endif()
" COMPONENT game)
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(unit_dir /lib/systemd/system)
    set(default_dir /etc/default)
  else()
    set(unit_dir \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\")
    set(default_dir \"\${CMAKE_INSTALL_PREFIX}/etc/default\")
  endif()
  file(INSTALL DESTINATION \"\${unit_dir}\" TYPE FILE FILES ${pkg_src}/doublane-server.service)
  file(INSTALL DESTINATION \"\${default_dir}\" TYPE FILE RENAME doublane-server
    FILES ${pkg_src}/doublane-server.default)
" COMPONENT server)

# Two packages, as a distribution would make them: doublane (the game) and doublane-server.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_PACKAGE_NAME doublane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Doublane developers <dev@doublane.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installs into a staging DESTDIR with the prefix /usr, so that the files outside /usr (the unit,
# /etc/default) land in the package, not on the building machine.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME doublane)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_COMPONENT_GAME_DESCRIPTION "number-merge puzzle game with two games on one play screen
In the main mode one numbered block at a time sinks down a lane: steer it and
drop it, and equal neighbours merge in chains that double the block. In the
advance mode a grid fills from below; drag blocks and merge equal ones.

Play as a guest, or with an account at the game's web service
(doublane-server) for coins, a best score and a daily leaderboard.")
# Opened when first used rather than linked, so the scan of the binary cannot see them.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "libcurl4, libsecret-1-0, libopenal1, libvorbisfile3, libsdl2-image-2.0-0, libsdl2-ttf-2.0-0, fonts-dejavu-core")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME doublane-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "account service of the Doublane game
Serves the game's web protocol: accounts with activation and reset codes by
mail, the player's items and coins, gifts, round scores and the daily
leaderboard, on SQLite or on a PostgreSQL database that several instances
share.

The package holds a systemd unit with its own system user, which it neither
starts nor enables; see /usr/share/doc/doublane-server/deployment.md.")
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${pkg_src}/debian/postinst ${pkg_src}/debian/prerm
  ${pkg_src}/debian/postrm ${pkg_src}/debian/conffiles)
include(CPack)
