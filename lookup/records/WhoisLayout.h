#pragma once

// A WHOIS reply cut into labelled lines, the one step that differs between layouts: the table
// rows then decide what each label means. The cut expects the shapes registries use whatever
// the layout: "Label: value", "Label:value" and "Label:: value", "label.......: value",
// "label<TAB>value" and "label   value" (known labels), "[Label]  value", "Label:" or a heading
// word with the value(s) on the lines below, and phrases such as "Record created on DATE".

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "FormatTable.h"

struct LabelledLine {
    std::string_view raw;      // the line as it stands in the reply, without its line end
    std::string_view section;  // the heading the line stands under ("Registrar"), "" when none
    std::string_view label;    // "" for a value standing alone under a heading
    std::string_view value;    // trimmed; may be empty
    // An indented line without a label right after a labelled one: a further line of that
    // label's value ("Address: Via Esempio 1" / "Roma"), if the label takes several lines.
    bool continuation = false;
    std::size_t line = 0;       // its index among the reply's lines (ReplyLines)
    std::size_t paragraph = 0;  // lines between blank lines share one
    // The comment heading the paragraph stands under ("% Registrant:" gives "Registrant").
    std::string_view hint;
};

// What the formats read, for the cut to tell an item from a heading and to split shapes that
// need a known label (no colon, no blank after the colon).
struct LayoutKnowledge {
    // A label (within a section, or "" for none) that some row reads.
    std::function<bool(std::string_view section, std::string_view label)> label;
    // A label the reply's own format reads: "Label:" with no value is then an empty item, not a
    // heading (a label only the generic reader knows may head a block in this layout).
    std::function<bool(std::string_view section, std::string_view label)> item;
    // A heading whose value lines some row reads ("Name servers").
    std::function<bool(std::string_view heading)> block;
    // Phrases that stand for a label at a line's start, lower case ("record created on").
    const std::vector<std::string>* prefixes = nullptr;
};

// The reply's lines that carry a label or stand under a heading; comment lines ('%', '#'),
// blank lines, rules of hyphens and free text outside headings are left out. Views point into
// the reply.
std::vector<LabelledLine> LabelledLines(const std::vector<std::string_view>& lines, whois_format::Layout layout,
                                        const LayoutKnowledge& known);

// Each line of the reply without its line end ("\n", "\r\n").
std::vector<std::string_view> ReplyLines(std::string_view reply);
