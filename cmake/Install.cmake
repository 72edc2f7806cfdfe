# Desktop installation: the program, its menu entry, its software-centre entry, its icons and
# its manual pages; and the Debian package made from them (cpack -G DEB).
include(GNUInstallDirs)

# The software-centre entry shows a screenshot only where a published copy of
# resources/screenshot.png exists: the project has no web site of its own, and a validator or a
# software centre would fetch the address and fail.
set(KINEMO_SCREENSHOT_URL "" CACHE STRING "Where the published copy of resources/screenshot.png is found (https)")
set(KINEMO_APPSTREAM_ID org.kinemo.kinemo)

install(TARGETS kinemo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/kinemo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The metainfo offers the same media types as the menu entry, read from it.
file(READ ${PROJECT_SOURCE_DIR}/resources/kinemo.desktop desktop_entry)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/kinemo.desktop)
string(REGEX MATCH "\nMimeType=([^\n]*)" mime_line "${desktop_entry}")
set(mime_types ${CMAKE_MATCH_1})  # "a;b;", a list
list(TRANSFORM mime_types PREPEND "<mediatype>")
list(TRANSFORM mime_types APPEND "</mediatype>")
list(JOIN mime_types "\n    " KINEMO_MEDIA_TYPES)
set(KINEMO_SCREENSHOTS "")
if(KINEMO_SCREENSHOT_URL)
    set(KINEMO_SCREENSHOTS [[<screenshots>
    <screenshot type="default">
      <caption>Playing a clip, with the control panel at the bottom left</caption>
      <caption xml:lang="ja">再生中の映像と、左下の操作パネル</caption>
      <image type="source" width="800" height="600">${KINEMO_SCREENSHOT_URL}</image>
    </screenshot>
  </screenshots>]])
    string(CONFIGURE "${KINEMO_SCREENSHOTS}" KINEMO_SCREENSHOTS)
endif()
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

# Manual pages and the changelog go out compressed, as Debian's policy asks; -n keeps the
# file's name and time out, so the same text makes the same bytes.
set(compressed_files "")
function(kinemo_install_compressed source packed destination)
    get_filename_component(folder ${packed} DIRECTORY)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${source} ${packed}
        DEPENDS ${source}
        VERBATIM)
    set(compressed_files ${compressed_files} ${packed} PARENT_SCOPE)
    install(FILES ${packed} DESTINATION ${destination})
endfunction()
foreach(page man1 ja/man1)  # English, Japanese
    string(REPLACE "man1" "" language "${page}")
    kinemo_install_compressed(${PROJECT_SOURCE_DIR}/resources/man/${language}kinemo.1
        ${PROJECT_BINARY_DIR}/man/${page}/kinemo.1.gz ${CMAKE_INSTALL_MANDIR}/${page})
endforeach()

# What a distribution asks of every package's documentation folder: the copyright in the
# machine-readable format, and the changelog.
set(doc_folder ${CMAKE_INSTALL_DATADIR}/doc/kinemo)
configure_file(${PROJECT_SOURCE_DIR}/resources/package/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright DESTINATION ${doc_folder})
configure_file(${PROJECT_SOURCE_DIR}/resources/package/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
kinemo_install_compressed(${PROJECT_BINARY_DIR}/doc/changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz ${doc_folder})
add_custom_target(kinemo_compressed_files ALL DEPENDS ${compressed_files})

# The Debian package. dpkg-shlibdeps finds the libraries the program links (Qt 6 widgets and
# gui, whose package on Debian 12 also holds the xcb platform plugin, ICU, ...); what is only
# asked for by name is listed here: the font, and libmpv, which is loaded once the program runs.
set(CPACK_PACKAGE_NAME kinemo)
set(CPACK_PACKAGE_VENDOR Kinemo)
set(CPACK_PACKAGE_CONTACT "${KINEMO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small video and sound player with a Japanese user interface")
# Lines of at most 80 characters, as a terminal shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "Kinemo plays AVI, MPEG, VCD, QuickTime and MP3 files from a small\n"
    "always-on-top control panel, in a borderless video window the mouse drags.\n"
    "Playlists are composed in an editor, also from whole folders, saved as .VFL\n"
    "text files and played in order without end.")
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
