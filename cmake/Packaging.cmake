# `cpack -G DEB` builds a Debian package of what `cmake --install` installs.
# Its dependencies come from the programs and the module themselves
# (dpkg-shlibdeps); Qt's platform plugins and the window's fonts are loaded at
# run time, so they are named here.
set(CPACK_PACKAGE_NAME drivolan)
set(CPACK_PACKAGE_VENDOR "Drivolan")
set(CPACK_PACKAGE_CONTACT "${DRIVOLAN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue and calculator of manual gearboxes")
set(CPACK_PACKAGE_DESCRIPTION
  "Drivolan shows the gearbox indexes of Renault passenger cars with their gear\n"
  "ratios and the road speed in each gear at a chosen engine speed for two tyre\n"
  "sizes, the geometry of both tyres, lubricant capacities, identification\n"
  "drawings and gear charts. It has a Qt window and a command-line program.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, bash-completion")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DRIVOLAN_HOMEPAGE}")
include(CPack)
