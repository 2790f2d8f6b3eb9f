# What `cmake --install` puts under a prefix, and the Debian package made
# from it by `cpack -G DEB` (scripts/package.sh):
#
#   bin/velloran, bin/velloran-report          RUNPATH $ORIGIN/../lib/<multiarch>
#   lib/<multiarch>/liborva_tags.so.1          and, for development, the .so link,
#   include/orva_tags.h, lib/<multiarch>/pkgconfig/orva_tags.pc
#   share/velloran/Templates/, share/velloran/vlr.htm
#   share/applications/, share/metainfo/, share/icons/hicolor/, share/man/man1/
#
# Components: Runtime (the programs and their data) and Development.
# The fuzz build has neither program; it installs nothing.
if(NOT TARGET velloran OR NOT TARGET velloran-report OR NOT TARGET orva_tags)
  return()
endif()

set(VELLORAN_APP_ID org.velloran.Velloran)
set(VELLORAN_DATA_SOURCE ${CMAKE_SOURCE_DIR}/data)
set(VELLORAN_DATA_BUILD ${CMAKE_BINARY_DIR}/data)

# The library keeps its interface version in its SONAME; the file name
# carries the product version.
set_target_properties(orva_tags PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION 1)

# A build tree runs with $ORIGIN (the library beside the binaries); an
# installed copy looks in the prefix's library folder, relative to itself.
set_target_properties(velloran velloran-report PROPERTIES INSTALL_RPATH "$ORIGIN/${VELLORAN_LIB_FROM_BIN}")

install(TARGETS velloran velloran-report
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
install(TARGETS orva_tags
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development)
install(FILES ${CMAKE_SOURCE_DIR}/tagbridge/orva_tags.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
file(RELATIVE_PATH VELLORAN_PREFIX_FROM_PCDIR "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" VELLORAN_PREFIX_FROM_PCDIR "${VELLORAN_PREFIX_FROM_PCDIR}")
configure_file(${VELLORAN_DATA_SOURCE}/orva_tags.pc.in ${VELLORAN_DATA_BUILD}/orva_tags.pc @ONLY)
install(FILES ${VELLORAN_DATA_BUILD}/orva_tags.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)

# Shipped data, found by the programs relative to themselves.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Templates/
        DESTINATION ${VELLORAN_INSTALL_DATADIR}/Templates COMPONENT Runtime
        FILES_MATCHING PATTERN "*.htm")
install(FILES ${CMAKE_SOURCE_DIR}/app/vlr.htm DESTINATION ${VELLORAN_INSTALL_DATADIR} COMPONENT Runtime)

# Desktop integration: the menu entry, the software-centre data and the icon,
# all named by the application id.
install(FILES ${VELLORAN_DATA_SOURCE}/${VELLORAN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Runtime)
install(FILES ${VELLORAN_DATA_SOURCE}/${VELLORAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT Runtime)
install(FILES ${CMAKE_SOURCE_DIR}/app/icons/velloran.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VELLORAN_APP_ID}.svg COMPONENT Runtime)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${VELLORAN_DATA_SOURCE}/icons/${size}/${VELLORAN_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT Runtime)
endforeach()

# Manual pages and the package's documents, compressed as Debian wants them
# (gzip -n: no name or time stamp, so the bytes do not change from build to
# build).
find_program(VELLORAN_GZIP gzip REQUIRED)
foreach(page velloran.1 velloran-report.1)
  configure_file(${VELLORAN_DATA_SOURCE}/man/${page}.in ${VELLORAN_DATA_BUILD}/man/${page} @ONLY)
endforeach()
configure_file(${VELLORAN_DATA_SOURCE}/changelog ${VELLORAN_DATA_BUILD}/changelog COPYONLY)
set(VELLORAN_GZIPPED)
foreach(plain man/velloran.1 man/velloran-report.1 changelog)
  set(source ${VELLORAN_DATA_BUILD}/${plain})
  add_custom_command(OUTPUT ${source}.gz
                     COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${VELLORAN_GZIP} ${source} ${source}.gz
                     DEPENDS ${source} VERBATIM)
  list(APPEND VELLORAN_GZIPPED ${source}.gz)
endforeach()
add_custom_target(velloran_install_data ALL DEPENDS ${VELLORAN_GZIPPED})
install(FILES ${VELLORAN_DATA_BUILD}/man/velloran.1.gz ${VELLORAN_DATA_BUILD}/man/velloran-report.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
foreach(package velloran liborva-tags-dev)
  if(package STREQUAL "velloran")
    set(component Runtime)
  else()
    set(component Development)
  endif()
  install(FILES ${VELLORAN_DATA_SOURCE}/copyright ${VELLORAN_DATA_BUILD}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# ---- The Debian packages ------------------------------------------------
# velloran: the programs, the library and the data; liborva-tags-dev: what
# building against the library needs. Dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velloran)
set(CPACK_PACKAGE_VENDOR "The Velloran developers")
set(CPACK_PACKAGE_CONTACT "The Velloran developers <suggestions@velloran.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://velloran.example.org/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME velloran)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION sound)
# The library's shlibs file, so packages built against it depend on this one.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME liborva-tags-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "velloran (= ${PROJECT_VERSION}), libogg-dev, libvorbis-dev")
# First line: the synopsis; then the long description, lines under 80.
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "HTML reports of the tags of music files\n\
Velloran reads the tags and stream properties of MP3, Musepack, Monkey's\n\
Audio, FLAC, AAC, Ogg Vorbis and Windows Media files, shows them in a\n\
sortable list and writes an HTML report of the rows you choose from a\n\
template. velloran-report writes the same reports from the command line.\n\
The music files are only read, never changed.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "development files of liborva_tags\n\
The header orva_tags.h, the pkg-config file and the link for building\n\
against liborva_tags, which reads and rewrites Ogg Vorbis comments and reads\n\
and sets Windows Media attributes through a small C interface.")
# A package with a public shared library has dpkg run ldconfig through a
# trigger (CPack adds its own ldconfig calls beside it, which lintian only
# warns about).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${VELLORAN_DATA_SOURCE}/debian/triggers)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

# ---- Tests of the installed tree ----------------------------------------
if(VELLORAN_TESTS)
  add_test(NAME installed_tree
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/check-installed.sh
                   ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
  # A program built against a sanitized library needs the same runtime.
  if(VELLORAN_SANITIZE)
    set_tests_properties(installed_tree PROPERTIES ENVIRONMENT "CFLAGS=-fsanitize=address,undefined")
  endif()
  add_test(NAME desktop_files
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/check-desktop-files.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
endif()
