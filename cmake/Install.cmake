# Desktop installation: the program, its menu entry, its software-centre entry, its icons and
# its manual pages; and the Debian package made from them (cpack -G DEB).
include(GNUInstallDirs)

set(KINEMO_SCREENSHOT_URL "https://kinemo.invalid/screenshots/kinemo-${PROJECT_VERSION}.png"
    CACHE STRING "Where the published copy of resources/screenshot.png is found")
set(KINEMO_APPSTREAM_ID org.kinemo.kinemo)

install(TARGETS kinemo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/kinemo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${PROJECT_SOURCE_DIR}/resources/kinemo.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${KINEMO_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${KINEMO_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/kinemo-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME kinemo.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/kinemo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages go out compressed, as Debian's policy asks; -n keeps the file's name and time
# out, so the same page makes the same bytes.
set(manual_pages "")
foreach(page man1 ja/man1)  # English, Japanese
    string(REPLACE "man1" "" language "${page}")
    set(source ${PROJECT_SOURCE_DIR}/resources/man/${language}kinemo.1)
    set(packed ${PROJECT_BINARY_DIR}/man/${page}/kinemo.1.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man/${page}
        COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${source} ${packed}
        DEPENDS ${source}
        VERBATIM)
    list(APPEND manual_pages ${packed})
    install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/${page})
endforeach()
add_custom_target(kinemo_manual_pages ALL DEPENDS ${manual_pages})

# The Debian package. dpkg-shlibdeps finds the libraries the program links (Qt 6 widgets and
# gui, whose package on Debian 12 also holds the xcb platform plugin, ICU, ...); what is only
# asked for by name is listed here: the font, and libmpv, which is loaded once the program runs.
set(CPACK_PACKAGE_NAME kinemo)
set(CPACK_PACKAGE_VENDOR Kinemo)
set(CPACK_PACKAGE_CONTACT "Kinemo maintainers <maintainers@users.noreply.c-seed-6d167a70.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small video and sound player with a Japanese user interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Kinemo plays AVI, MPEG, VCD, QuickTime and MP3 files from a small always-on-top control\n"
    "panel, in a borderless video window the mouse drags. Playlists are composed in an editor,\n"
    "also from whole folders, saved as .VFL text files and played in order without end.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font the windows ask for, and libmpv.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, libmpv2")
# Japanese texts of Qt's own dialogs (the file dialog).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
