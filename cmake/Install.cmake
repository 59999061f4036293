# What `cmake --install` puts where, and the Debian package that cpack makes of it.
#   games/gemquad (Debian's place for games), share/gemquad (the cooked art and sounds),
#   the desktop entry, the icon (SVG and PNG sizes), the AppStream metainfo, the man page (6),
#   the licences.

install(TARGETS gemquad RUNTIME DESTINATION ${GQ_INSTALL_GAMESDIR})
install(DIRECTORY ${GEMQUAD_ASSET_DIR}/ DESTINATION ${GQ_INSTALL_DATADIR})

set(GQ_DESKTOP ${PROJECT_SOURCE_DIR}/desktop)
set(GQ_APP_ID com.orvanti.gemquad)
install(FILES ${GQ_DESKTOP}/${GQ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GQ_DESKTOP}/icons/gemquad.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${GQ_DESKTOP}/icons/gemquad-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME gemquad.png)
endforeach()
configure_file(${GQ_DESKTOP}/${GQ_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/${GQ_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${GQ_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
configure_file(${GQ_DESKTOP}/gemquad.6 ${CMAKE_BINARY_DIR}/gemquad.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/gemquad.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The licences, and both in one `copyright` file where Debian looks for it.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE GQ_LICENSE_CODE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE-ART GQ_LICENSE_ART)
file(READ ${GQ_SHIPPED_FACE_LICENCE} GQ_LICENSE_FACE)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/copyright
     CONTENT "Gemquad\n\nThe code:\n\n${GQ_LICENSE_CODE}\n\nThe art and the sounds:\n\n${GQ_LICENSE_ART}\n\nThe shipped face, share/gemquad/fonts/DejaVuSans.ttf (DejaVu Sans, from Debian's fonts-dejavu-core):\n\n${GQ_LICENSE_FACE}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/LICENSE-ART
             ${GQ_SHIPPED_FACE_LICENCE})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/LICENSE-ART ${CMAKE_BINARY_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/gemquad)

# cpack -G DEB: installed under /usr, its dependencies read from the libraries the program
# links (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME gemquad)
set(CPACK_PACKAGE_VENDOR "Orvanti")
set(CPACK_PACKAGE_CONTACT "Orvanti <games@orvanti.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jewel puzzle of rectangles whose four corners match")
set(CPACK_PACKAGE_DESCRIPTION "Touch two opposite corners of a rectangle whose corners hold one colour, and the
whole rectangle is taken: it scores, and new jewels fall in from the top.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is opened when the first request is made and SDL2_mixer when the sound starts, so
# the libraries linked do not show them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85), libsdl2-mixer-2.0-0 (>= 2.0.4)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-thai-tlwg, fonts-wqy-microhei")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
