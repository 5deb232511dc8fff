# The files of /usr/share/doc/tovi and the Debian package: `cpack -G DEB` in the build
# folder makes tovi_VERSION-REVISION_ARCH.deb from what `cmake --install` puts in place.
# Who publishes it (TOVI_MAINTAINER, TOVI_HOMEPAGE_URL, ...) is set in CMakeLists.txt.

# The release date in the Debian changelog's form, "Tue, 15 Dec 2026 12:00:00 +0000".
string(REGEX MATCH "^([0-9]+)-0*([0-9]+)-0*([0-9]+)$" matched "${TOVI_RELEASE_DATE}")
if(NOT matched)
  message(FATAL_ERROR "TOVI_RELEASE_DATE must be YYYY-MM-DD, not ${TOVI_RELEASE_DATE}")
endif()
set(year ${CMAKE_MATCH_1})
set(month ${CMAKE_MATCH_2})
set(day ${CMAKE_MATCH_3})
set(monthOffsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR monthIndex "${month} - 1")
list(GET monthOffsets ${monthIndex} offset)
set(y ${year})
if(month LESS 3)
  math(EXPR y "${y} - 1")
endif()
math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
set(weekdayNames Sun Mon Tue Wed Thu Fri Sat)
set(monthNames Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekdayNames ${weekday} weekdayName)
list(GET monthNames ${monthIndex} monthName)
# Noon of the release day in seconds since 1970: the package's dates when the sources
# come without git and the builder sets no SOURCE_DATE_EPOCH.
math(EXPR marchMonth "(${month} + 9) % 12")
math(EXPR daysSince1970
     "365 * ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + (${marchMonth} * 306 + 5) / 10 + ${day} - 1 - 719468")
math(EXPR TOVI_RELEASE_EPOCH "${daysSince1970} * 86400 + 43200")
if(day LESS 10)
  set(day 0${day})
endif()
set(TOVI_RELEASE_DATE_RFC "${weekdayName}, ${day} ${monthName} ${year} 12:00:00 +0000")

# The licence in Debian's copyright form: one space before each line, " ." for a blank one.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(TOVI_LICENSE_TEXT " ${license}")
# The same form for the vendored viewer's licence, whose lines end in CR LF.
file(READ ${PROJECT_SOURCE_DIR}/third_party/photoswipe/LICENSE license)
string(REPLACE "\r" "" license "${license}")
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(TOVI_PHOTOSWIPE_LICENSE_TEXT " ${license}")
set(TOVI_PHOTOSWIPE_VERSION 5.4.4)

set(docs ${PROJECT_BINARY_DIR}/doc)
configure_file(packaging/copyright.in ${docs}/copyright @ONLY)
# The package has a Debian revision, so Debian's changelog is changelog.Debian and the
# project's own, CHANGELOG.md, is changelog.
configure_file(packaging/changelog.Debian.in ${docs}/changelog.Debian @ONLY)
configure_file(CHANGELOG.md ${docs}/changelog COPYONLY)
# Debian keeps the changelogs compressed; gzip -n leaves out the time, so every build
# makes the same bytes.
add_custom_command(OUTPUT ${docs}/changelog.Debian.gz ${docs}/changelog.gz
  COMMAND gzip -9nkf ${docs}/changelog.Debian ${docs}/changelog
  DEPENDS ${docs}/changelog.Debian ${docs}/changelog VERBATIM)
add_custom_target(tovi_docs ALL DEPENDS ${docs}/changelog.Debian.gz ${docs}/changelog.gz)
install(FILES ${docs}/copyright ${docs}/changelog.Debian.gz ${docs}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tovi)
# What lintian says of packages uploaded to Debian but not of this one.
install(FILES packaging/lintian-overrides RENAME tovi
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides)

set(CPACK_PACKAGE_NAME tovi)
set(CPACK_PACKAGE_VENDOR "The Tovi developers")
set(CPACK_PACKAGE_CONTACT "${TOVI_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TOVI_DEBIAN_REVISION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a folder of JPEG photos into a web gallery")
set(CPACK_PACKAGE_DESCRIPTION
  "Tovi makes a static web gallery of a folder of JPEG photos: a thumbnail and a\n"
  "full-size image of every photo, index pages that show the thumbnails in a\n"
  "table with page navigation, and a page for each image with an optional\n"
  "comment. Full-size images may be stamped with a text and a GIF picture.\n"
  "The pages are classic HTML tables, or modern pages that fit phones and wide\n"
  "screens in light and dark colours, with keys and swipes from picture to\n"
  "picture. An update run redoes only what changed since the last run and can\n"
  "remove the files of photos no longer in the folder.\n"
  "\n"
  "The package holds the window program tovi and the command-line program\n"
  "tovi-cli, which makes the same galleries from a terminal or a script.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TOVI_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The overlay text's default font, Arial, is drawn in its metric twin Liberation Sans.
# The first index page is opened when a run is done ("Load indexpage after creation",
# on at a first start; tovi-cli --open) through xdg-open. Without it the window and
# tovi-cli say so and give the page's address.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The archive's dates are the last commit's, not the packaging time's (cpack reads this
# file as it starts; a SOURCE_DATE_EPOCH of the builder's own wins).
configure_file(packaging/CPackProjectConfig.cmake.in ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
include(CPack)
