#pragma once

#include <iconv.h>

#include <string>

// A glibc iconv conversion descriptor from one character set into another, closed on every way
// out. Valid() is false when iconv knows no such pair of sets.
class IconvHandle {
public:
    IconvHandle(const std::string& to, const std::string& from)
        : handle_(::iconv_open(to.c_str(), from.c_str())) {}
    ~IconvHandle() {
        if (Valid()) ::iconv_close(handle_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return handle_; }

private:
    iconv_t handle_;
};
