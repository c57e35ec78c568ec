#pragma once

// A shared library opened by its soname when first needed, and its functions found by name: for
// the libraries a run may never use, so that start-up does not map and relocate them. The
// library stays open for the life of the process, as what it hands out may outlive any caller.

#include <dlfcn.h>

#include <string>
#include <utility>

class SharedLibrary {
public:
    // label: how "lacks" messages name it.
    SharedLibrary(const char* soname, std::string label) : label_(std::move(label)) {
        handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            const char* why = dlerror();
            error_ = std::string("cannot load ") + soname + (why ? std::string(": ") + why : "");
        }
    }

    // Sets function to the library's name; false, with error() saying which, when it is missing
    // (or the library did not open).
    template <typename Function>
    bool Bind(const char* name, Function& function) {
        if (handle_ == nullptr) return false;
        function = reinterpret_cast<Function>(dlsym(handle_, name));
        if (function == nullptr) error_ = label_ + " lacks " + name;
        return function != nullptr;
    }

    // Empty while everything asked for was found.
    std::string& error() { return error_; }

private:
    void* handle_ = nullptr;
    std::string label_;
    std::string error_;
};
