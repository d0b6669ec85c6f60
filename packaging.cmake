# `cpack` in a build folder makes a Debian package of what `cmake --install` puts in place.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kolvat1)
set(CPACK_PACKAGE_VENDOR "Kolvat1 maintainers")
set(CPACK_PACKAGE_CONTACT "Kolvat1 maintainers <maintainers@users.noreply.c-seed-017de0cf.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "monitor and configurator of a distillation column's controller")
# CPack puts the summary first and indents the rest itself.
set(CPACK_PACKAGE_DESCRIPTION
    "Kolvat1 polls the process controller of a distillation column once a second,
shows its state on a control panel, keeps the history as a table and as trend
graphs, records every point to a file, logs every command, and edits the
controller's eight regimes and its calibration. A built-in controller model
lets it run without hardware. The user interface is in Russian.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps finds the libraries the program links; Qt's platform plugins are loaded at run
# time, so they are named by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Russian texts in Qt's own dialogs, and a native window on a Wayland desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
include(CPack)
