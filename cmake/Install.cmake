# What a user installs, and the packages that carry it: on Linux the two programs, their manual
# pages and the package's changelog and copyright in a Debian package; from the Windows build the
# two .exe files and a README for Windows users in a .zip.
include(GNUInstallDirs)
set(td_package_name teledisk-tools)
set(TD_PACKAGE_MAINTAINER "teledisk_tools developers <teledisk-tools@example.org>"
    CACHE STRING "The package's maintainer: \"Name <address>\"")

if(WIN32)
  # Windows users read the README in Notepad: CR LF line ends, and a byte order mark so that
  # every Notepad takes the Russian texts as UTF-8.
  file(READ packaging/README-Windows.txt td_readme)
  string(REPLACE "\n" "\r\n" td_readme "${td_readme}")
  string(ASCII 239 187 191 td_byte_order_mark)
  string(PREPEND td_readme "${td_byte_order_mark}")
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/README.txt" "${td_readme}")
  install(TARGETS pelvor sarnik RUNTIME DESTINATION .)
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/README.txt" DESTINATION .)
else()
  # The manual pages (English, and Russian in man/ru/) and the changelog are installed compressed,
  # as Debian keeps them.
  set(td_gzipped)
  foreach(td_file man/pelvor.1 man/sarnik.1 man/ru/pelvor.1 man/ru/sarnik.1 packaging/changelog)
    set(td_gz "${CMAKE_CURRENT_BINARY_DIR}/${td_file}.gz")
    add_custom_command(OUTPUT "${td_gz}"
                       COMMAND "${CMAKE_COMMAND}" -DIN=${CMAKE_CURRENT_SOURCE_DIR}/${td_file} -DOUT=${td_gz}
                               -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/Gzip.cmake"
                       DEPENDS "${td_file}" cmake/Gzip.cmake VERBATIM)
    list(APPEND td_gzipped "${td_gz}")
  endforeach()
  add_custom_target(compressed_docs ALL DEPENDS ${td_gzipped})
  # The changelog's newest entry names the version being packaged.
  file(STRINGS packaging/changelog td_changelog_head LIMIT_COUNT 1)
  if(NOT td_changelog_head MATCHES "^${td_package_name} \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog starts with '${td_changelog_head}', not an entry of version "
                        "${PROJECT_VERSION}: add one")
  endif()
  set(td_docdir ${CMAKE_INSTALL_DATADIR}/doc/${td_package_name})
  install(TARGETS pelvor sarnik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/man/pelvor.1.gz" "${CMAKE_CURRENT_BINARY_DIR}/man/sarnik.1.gz"
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/man/ru/pelvor.1.gz" "${CMAKE_CURRENT_BINARY_DIR}/man/ru/sarnik.1.gz"
          DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz" packaging/copyright DESTINATION ${td_docdir})
endif()

set(CPACK_PACKAGE_NAME ${td_package_name})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converters between TeleDisk and raw floppy-disk images")
set(CPACK_PACKAGE_DESCRIPTION
    "Two command-line programs for keeping old floppy disks usable:
pelvor turns a TeleDisk image (.td0, plain or with advanced compression of
either kind) into a raw sector image (.dsk) that mtools, a loop mount or an
emulator can read; sarnik turns a raw sector image into a TeleDisk image,
plain or with advanced compression and a comment, given the disk's geometry.
.
Both check every CRC and record bound they read, never leave a partial
output file behind, and report through their exit status whether the
conversion was done whole.")
set(CPACK_PACKAGE_CONTACT "${TD_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
