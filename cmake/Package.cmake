# The Debian package of the install rules (scripts/package runs cpack). Its library
# dependencies are worked out from the executable by dpkg-shlibdeps; the fonts the game asks
# fontconfig for appear in no binary, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tilvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block colour-matching puzzle")
set(CPACK_PACKAGE_DESCRIPTION "Steer the falling blocks with the mouse, the keyboard or a game controller;\n\
three or more blocks of one colour that touch clear, the blocks above drop and may\n\
chain, and a new row rises from the bottom every ten seconds, sooner as the score grows.")
set(CPACK_PACKAGE_CONTACT "The Tilvane developers <tilvane@example.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TILVANE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, ca-certificates")
include(CPack)
