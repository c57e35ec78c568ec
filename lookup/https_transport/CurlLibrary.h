#pragma once

// libcurl, opened on the first HTTPS request rather than at start-up: it brings some thirty
// shared libraries (TLS, HTTP/2, Kerberos, LDAP...) that a port-43 lookup never uses, and the
// dynamic loader would map and relocate them for every run of the tool.

#include <curl/curl.h>

#include <string>

// The libcurl functions the RDAP client calls, with libcurl's own signatures.
struct CurlLibrary {
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_perform) easyPerform;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
    decltype(&curl_getdate) getdate;
};

// libcurl, opened and initialised (curl_global_init) once for the process; thread-safe. nullptr
// when it cannot be opened, and error then says why.
const CurlLibrary* LoadCurl(std::string& error);
