# The product version and the installed layout, known before any target is
# made: the sources read both from one generated header.
#
# Libraries go to lib/<multiarch>/ under every prefix (not only /usr), so an
# installed tree looks the same wherever it is put.
if(NOT DEFINED CMAKE_INSTALL_LIBDIR AND CMAKE_LIBRARY_ARCHITECTURE)
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH "Object code libraries (lib)")
endif()
include(GNUInstallDirs)

# An installed program finds its shipped data by this path relative to its
# own folder, so a prefix can be moved as a whole.
set(VELLORAN_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/velloran")
file(RELATIVE_PATH VELLORAN_DATA_FROM_BIN
     "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${VELLORAN_INSTALL_DATADIR}")
file(RELATIVE_PATH VELLORAN_LIB_FROM_BIN
     "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${CMAKE_INSTALL_LIBDIR}")

configure_file(${CMAKE_SOURCE_DIR}/toolkit/product_version.h.in
               ${CMAKE_BINARY_DIR}/generated/toolkit/product_version.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
