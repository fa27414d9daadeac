# `cmake --install BUILD --prefix P`: the program, its content, the desktop entry, the icons, the
# AppStream metadata and the licence, in the GNU install directories.
install(TARGETS veldrane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${VELDRANE_CONTENT_DIR}/ DESTINATION ${VELDRANE_CONTENT_INSTALL_DIR})
install(FILES ${VELDRANE_ROOT}/packaging/org.veldrane.Veldrane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELDRANE_ROOT}/packaging/org.veldrane.Veldrane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VELDRANE_ROOT}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/licenses/veldrane)
install(FILES ${VELDRANE_ROOT}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Drawn at build time by tools/icon.
install(DIRECTORY ${CMAKE_BINARY_DIR}/tools/icon/hicolor/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
