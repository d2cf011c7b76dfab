# Install like a Debian program: the command in bin/, its looks, help and icon
# in share/defconsultas/, its helpers (the SQLite extension and crear_demo) in
# lib/defconsultas/, a desktop entry and the icon where desktops look for them.
# The program finds its share/ and lib/ folders from its own bin/.
include(GNUInstallDirs)

set(DC_DIR_DATOS ${CMAKE_INSTALL_DATADIR}/defconsultas)
set(DC_DIR_AUXILIARES lib/defconsultas)
file(RELATIVE_PATH dc_datos_desde_bin /raiz/${CMAKE_INSTALL_BINDIR} /raiz/${DC_DIR_DATOS})
file(RELATIVE_PATH dc_auxiliares_desde_bin /raiz/${CMAKE_INSTALL_BINDIR} /raiz/${DC_DIR_AUXILIARES})
set_source_files_properties(src/suite/LibreriaSuite.cpp TARGET_DIRECTORY dc_core PROPERTIES COMPILE_DEFINITIONS
  "DC_DATOS_INSTALADOS=\"${dc_datos_desde_bin}\";DC_AUXILIARES_INSTALADOS=\"${dc_auxiliares_desde_bin}\"")

# The command is named in lower case, as Debian's are; installed as a target
# first, so that `cmake --install --strip` and the package strip it.
install(TARGETS DefConsultas RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "file(RENAME \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/DefConsultas\"
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/defconsultas\")")
install(TARGETS crear_demo RUNTIME DESTINATION ${DC_DIR_AUXILIARES})
install(TARGETS defconsultas_sqlite LIBRARY DESTINATION ${DC_DIR_AUXILIARES})
install(DIRECTORY Styles htmlhelp iconos DESTINATION ${DC_DIR_DATOS})
install(FILES instalacion/defconsultas.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES iconos/defconsultas.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES instalacion/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/defconsultas)

# The manual page and the package's changelog, compressed as Debian keeps them.
set(DC_MANTENEDOR "DefConsultas <soporte@defconsultas.example>" CACHE STRING "Maintainer of the package")
string(TIMESTAMP dc_fecha "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(dc_comprimidos)
foreach(par "defconsultas.1|${CMAKE_INSTALL_MANDIR}/man1" "changelog|${CMAKE_INSTALL_DATADIR}/doc/defconsultas")
  string(REPLACE "|" ";" par "${par}")
  list(GET par 0 nombre)
  list(GET par 1 destino)
  file(READ instalacion/${nombre} texto)
  string(REPLACE "@VERSION@" "${PROJECT_VERSION}" texto "${texto}")
  string(REPLACE "@MANTENEDOR@" "${DC_MANTENEDOR}" texto "${texto}")
  string(REPLACE "@FECHA@" "${dc_fecha}" texto "${texto}")
  file(WRITE ${CMAKE_BINARY_DIR}/instalacion/${nombre} "${texto}")
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/instalacion/${nombre}.gz
    COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/instalacion/${nombre}
    DEPENDS ${CMAKE_BINARY_DIR}/instalacion/${nombre} VERBATIM)
  install(FILES ${CMAKE_BINARY_DIR}/instalacion/${nombre}.gz DESTINATION ${destino})
  list(APPEND dc_comprimidos ${CMAKE_BINARY_DIR}/instalacion/${nombre}.gz)
endforeach()
add_custom_target(documentos_instalacion ALL DEPENDS ${dc_comprimidos})

# cpack -G DEB: a package for Debian 12 whose dependencies are that release's
# packages (dpkg-shlibdeps reads them from the libraries the binaries use).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME defconsultas)
set(CPACK_PACKAGE_VENDOR DefConsultas)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Definición de las consultas del sistema de gestión")
set(CPACK_PACKAGE_DESCRIPTION
  "Herramienta de configuración de las consultas del sistema de gestión:
define las columnas, el orden, la condición y el límite de filas de cada
consulta, y las muestra como las ve el sistema. Trae la base embebida de
demostración y su extensión de SQLite.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DC_MANTENEDOR}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not say: Qt's X11 platform and SVG plugins (windows, icon).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sqlite3, libsqliteodbc, tdsodbc, unixodbc")
include(CPack)
