#include "StoreText.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "RecordNames.h"

namespace {

std::string Shown(const std::string& value) { return value.empty() ? "(none)" : value; }

std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

std::string UtcTimeText(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string ChangesText(const std::vector<FieldChange>& changes, std::optional<std::int64_t> since) {
    if (!since) return "first seen\n";
    if (changes.empty()) return "no change since " + UtcTimeText(*since) + "\n";
    std::string text = "changed since " + UtcTimeText(*since) + ":\n";
    for (const FieldChange& change : changes)
        text += "  " + change.field + ": " + Shown(change.before) + " -> " + Shown(change.after) + "\n";
    return text;
}

std::string ExpiringText(const std::vector<ExpiringName>& names, int days) {
    if (names.empty()) return "no kept name expires within " + std::to_string(days) + " days\n";
    std::size_t nameWidth = 4, expiresWidth = 7;
    for (const ExpiringName& name : names) {
        nameWidth = std::max(nameWidth, name.name.size());
        expiresWidth = std::max(expiresWidth, name.expires.size());
    }
    std::string text = Padded("name", nameWidth) + "  " + Padded("expires", expiresWidth) +
                       "  days  registrar\n";
    for (const ExpiringName& name : names) {
        char daysLeft[24];
        std::snprintf(daysLeft, sizeof daysLeft, "%4lld", static_cast<long long>(name.daysLeft));
        text += Padded(name.name, nameWidth) + "  " + Padded(name.expires, expiresWidth) + "  " +
                daysLeft + "  " + name.registrar + "\n";
    }
    return text;
}

std::string HistoryText(const std::vector<KeptRecord>& history) {
    std::string text;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const KeptRecord& kept = history[i];
        text += UtcTimeText(kept.askedAt) + "  " + VerdictName(kept.record.verdict);
        if (kept.record.domain && !kept.record.domain->expires.empty())
            text += "  expires " + kept.record.domain->expires;
        if (kept.record.registrar && !kept.record.registrar->name.empty())
            text += "  " + kept.record.registrar->name;
        text += "\n";
        if (i + 1 == history.size()) {
            text += "  first seen\n";
            continue;
        }
        const auto changes = ChangesBetween(history[i + 1].record, kept.record);
        if (changes.empty()) text += "  no change\n";
        for (const FieldChange& change : changes)
            text += "  " + change.field + ": " + Shown(change.before) + " -> " + Shown(change.after) + "\n";
    }
    return text;
}
