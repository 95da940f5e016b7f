# The Debian package (`cpack -G DEB` from the build folder; scripts/package.sh wraps a packaged build and it).
# Library dependencies come from dpkg-shlibdeps; the rest are what the app runs or loads without linking it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillo)
set(CPACK_PACKAGE_VENDOR Quillo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Change the GPS location a USB-connected phone reports")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${quillo_package_maintainer}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
# The app is stripped; the helpers are installed as the build shipped them, already stripped.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://${QUILLO_WEBSITE_HOST})
# CPack puts the summary above it as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillo changes the GPS position that a USB-connected phone reports: an iPhone
(iOS 17 and later) through its developer location-simulation service, an
Android phone through the mock-location test provider over adb. Pick a place
on the map, then hold it for a chosen time, follow a route at a chosen pace,
or steer freely; the real location comes back on restore, when a timed session
ends and when the app quits.
.
Moving an iPhone needs a device tool that can open the phone's developer
tunnel. The stand-in device tool quillo-ios in this package lists the attached
iPhones and reads their names and Developer Mode, but it cannot open that
tunnel, so with it a location change on an iPhone fails. The app uses the
device tool named by QUILLO_IOS_BINARY, else quillo-ios beside the app (see
quillo(1)); iPhones also need the usbmuxd service.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins (X11), the window's fonts and symbol font, unzip for the Android platform-tools install.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fonts-inter, fonts-material-design-icons-iconfont, fonts-dejavu-core, unzip")
# Qt's Wayland platform plugin (without it Qt falls back to X11 through XWayland), adb for Android phones (the app
# can also install Google's platform-tools itself), and the usbmuxd service every iPhone connection goes through.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, adb, usbmuxd")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Refuse to package an app that records its helpers' digests: it would refuse the device tool the package's description
# tells the user to name.
set(CPACK_QUILLO_APP_RECORDS_DIGESTS ${QUILLO_EMBED_HELPER_HASHES})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cpack_project_config.cmake)

include(CPack)
