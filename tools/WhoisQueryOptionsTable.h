#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "WhoisQueryOptions.h"

// The tool's options, each written once: how it is spelt, the value it takes, what --help and
// --help-full say of it, and what it does. The parser, both usage texts and, through
// --help-full, the manual page and the bash completion are made from this table.

// The groups of the --help summary, in its order.
enum class OptionGroup { Connection, Rdap, Output, Trace, Several, Store, Help };

// The exit status when an option ends the run (a usage error, --help); nullopt to go on.
using Ending = std::optional<int>;

struct ToolOption {
    std::array<std::string_view, 2> names;  // "-e", "--english"; the second empty for one
    std::string_view value = {};  // the value's placeholder, "HOST"; empty: the option takes none
    OptionGroup group;
    std::string_view summary;  // its --help text; empty: it shares the line of the option before
    std::string_view manual;   // its --help-full text, lines without their indentation
    // spelt: the name given; value: empty for an option that takes none.
    Ending (*apply)(WhoisQueryOptions& options, std::string_view spelt, std::string_view value);

    bool Named(std::string_view name) const { return !name.empty() && (names[0] == name || names[1] == name); }
    // How the usage texts name it: "-e, --english", "-h HOST".
    std::string Spelling() const;
};

// In the order of --help-full.
std::span<const ToolOption> WhoisQueryOptionTable();

// The option spelt name; null when there is none.
const ToolOption* FindOption(std::string_view name);
