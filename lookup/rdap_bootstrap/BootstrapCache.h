#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// Copies of the bootstrap registries on disk, so that one download serves a day of lookups.
class BootstrapCache {
public:
    // A cache in this folder; an empty folder means no cache (nothing is read or written).
    explicit BootstrapCache(std::string folder);

    // $XDG_CACHE_HOME/tovrel-whois, or ~/.cache/tovrel-whois when XDG_CACHE_HOME is unset or not an
    // absolute path; empty when neither gives a folder.
    static std::string DefaultFolder();

    struct Copy {
        std::string text;
        std::time_t saved;  // when it was downloaded
    };

    // IANA's largest registry is some 100 KiB; a file far beyond that is not one.
    static constexpr std::size_t MaxCopySize = 16 << 20;

    // The copy of the registry fetched from url, if one was saved. A file larger than MaxCopySize
    // is never read: its copy's text is empty, which no registry parses, so it counts as corrupt.
    std::optional<Copy> Read(std::string_view url) const;
    // Saves text as the copy of url, replacing the old one whole; false when it cannot be written.
    bool Write(std::string_view url, std::string_view text) const;

    // The file that holds the copy of url: the registry's own file name for IANA's registries,
    // prefixed with a hash of the URL for any other source.
    std::string PathFor(std::string_view url) const;

private:
    std::string folder_;
};
