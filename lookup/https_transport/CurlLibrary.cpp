#include "CurlLibrary.h"

#include <dlfcn.h>


namespace {

// The soname that Debian's libcurl4 package installs; its ABI is the one curl.h describes.
constexpr const char* CurlSoname = "libcurl.so.4";

struct Loaded {
    CurlLibrary library{};
    std::string error;  // empty when loaded
};

template <typename Function>
bool Bind(void* handle, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (function == nullptr) error = std::string("libcurl lacks ") + name;
    return function != nullptr;
}

Loaded Load() {
    Loaded loaded;
    // Kept open for the life of the process: handles and callbacks may outlive any one caller.
    void* handle = dlopen(CurlSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        loaded.error = std::string("cannot load ") + CurlSoname + (why ? std::string(": ") + why : "");
        return loaded;
    }
    CurlLibrary& l = loaded.library;
    std::string& e = loaded.error;
    bool bound = Bind(handle, "curl_global_init", l.globalInit, e) &&
                 Bind(handle, "curl_easy_init", l.easyInit, e) &&
                 Bind(handle, "curl_easy_setopt", l.easySetopt, e) &&
                 Bind(handle, "curl_easy_perform", l.easyPerform, e) &&
                 Bind(handle, "curl_easy_getinfo", l.easyGetinfo, e) &&
                 Bind(handle, "curl_easy_cleanup", l.easyCleanup, e) &&
                 Bind(handle, "curl_easy_strerror", l.easyStrerror, e) &&
                 Bind(handle, "curl_slist_append", l.slistAppend, e) &&
                 Bind(handle, "curl_slist_free_all", l.slistFreeAll, e) &&
                 Bind(handle, "curl_getdate", l.getdate, e);
    if (bound && l.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) e = "cannot initialise libcurl";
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
