# The Debian package, made by `cpack -G DEB` (see scripts/package) from what the install rules
# copy. Included by the top-level CMakeLists.txt after every install rule.
set(TOVREL_MAINTAINER "Tovrel <whois@tovrel.example>" CACHE STRING
  "The package's maintainer: name and mail address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovrel-whois)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tovrel)
set(CPACK_PACKAGE_CONTACT ${TOVREL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "WHOIS client with a window, for Japanese replies")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TOVREL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TOVREL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened with dlopen when first needed, so shlibdeps cannot see them: libcurl when RDAP is first
# asked (lookup/https_transport/CurlLibrary.h; 7.85 for CURLOPT_PROTOCOLS_STR), SQLite when the first store
# is opened (lookup/record_store/SqliteLibrary.h; 3.20 for sqlite3_prepare_v3). CPack adds what
# shlibdeps finds to this list.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0), libsqlite3-0 (>= 3.20.0)")
# The window's Japanese fonts (gui/WindowFont.h), so that Japanese replies do not show as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-vlgothic")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description under the summary; CPack indents it and marks the empty line as dpkg wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A small desktop program for WHOIS lookups: type a domain name, and the
server is chosen from its ending or typed in by hand. The whole reply is
read over TCP port 43 and shown in a scrolling text area, as it was
written: Japanese text in JIS, EUC-JP or Shift_JIS, UTF-8, and the
character set of a server known to answer in one (ISO-8859-1, say). A name
in another script is asked in its ASCII form.

Two command-line tools come with it. tovrel-whois-query asks the server of
any domain, address, block or AS number from a built-in table, follows
referrals, speaks RDAP as well as WHOIS, goes through a SOCKS5 proxy, reads
the reply into a record (JSON or a brief form), runs many names at once at
a polite pace, and keeps records to say what changed and which names expire
soon (also as an iCalendar file). tovrel-jconv detects Japanese text codes
and converts among JIS, EUC-JP and Shift_JIS. Manual pages and bash
completion are included.")

include(CPack)
