# The Debian package: `cpack -G DEB` in the build folder makes zelmara_<version>_amd64.deb from the
# install rules, its library dependencies found from the binaries by dpkg-shlibdeps.
set(ZELMARA_PACKAGE_MAINTAINER "Зелмара maintainers <maintainers@zelmara.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelmara)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZELMARA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its window system plugins at run time, so no library link names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Qt's own texts in Russian ("Да", "Нет" in the message boxes), and the dictionary the editor's
# spell-checking needs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, hunspell-ru")
# English words in the articles are checked too when its dictionary is there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS hunspell-en-us)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reference book in two subjects with a constitution test")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Зелмара is a desktop reference book with a Russian interface. The articles
of two subjects sit in two trees; the chosen article is shown as a page, and
links between articles open their targets. A test of 138 statements names
the reader's constitution. Ctrl+E turns the window into an editor of the
articles and the trees.
.
The book is kept in the user's data folder, copied from the sample book on
first start. The package also holds zelmara-dat, a command-line tool that
dumps, checks and rewrites the book's data file.")

include(CPack)
