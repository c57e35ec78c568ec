#include "CurlLibrary.h"

#include "SharedLibrary.h"

namespace {

// The soname that Debian's libcurl4 package installs; its ABI is the one curl.h describes.
constexpr const char* CurlSoname = "libcurl.so.4";

struct Loaded {
    CurlLibrary library{};
    std::string error;  // empty when loaded
};

Loaded Load() {
    Loaded loaded;
    SharedLibrary curl(CurlSoname, "libcurl");
    CurlLibrary& l = loaded.library;
    bool bound = curl.Bind("curl_global_init", l.globalInit) &&
                 curl.Bind("curl_easy_init", l.easyInit) &&
                 curl.Bind("curl_easy_setopt", l.easySetopt) &&
                 curl.Bind("curl_easy_perform", l.easyPerform) &&
                 curl.Bind("curl_easy_getinfo", l.easyGetinfo) &&
                 curl.Bind("curl_easy_cleanup", l.easyCleanup) &&
                 curl.Bind("curl_easy_strerror", l.easyStrerror) &&
                 curl.Bind("curl_slist_append", l.slistAppend) &&
                 curl.Bind("curl_slist_free_all", l.slistFreeAll) &&
                 curl.Bind("curl_getdate", l.getdate);
    loaded.error = std::move(curl.error());
    if (bound && l.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) loaded.error = "cannot initialise libcurl";
    return loaded;
}

}  // namespace

const CurlLibrary* LoadCurl(std::string& error) {
    static const Loaded loaded = Load();
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.library;
}
