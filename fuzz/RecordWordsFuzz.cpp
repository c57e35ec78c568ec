// The pieces the record readers read a value with, on any bytes: a date, a status, a line's
// verdict phrase. None may crash; a date comes in one of its two forms and means the instant it
// says; a status word has no URL or blank at its ends and a line's statuses no repeats; every
// verdict phrase found in a reply is the one its line alone gives.
//
// Input: one byte of choices (bits 0-1: the date order; bit 2: unzoned times kept as dates;
// bits 3-4: the asked name), then the text.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "EppStatus.h"
#include "FuzzCheck.h"
#include "RecordTime.h"
#include "VerdictPhrases.h"

namespace {

constexpr DateOrder kOrders[] = {DateOrder::YearMonthDay, DateOrder::DayMonthYear, DateOrder::MonthDayYear,
                                 DateOrder::YearMonthDay};
constexpr const char* kAsked[] = {"", "example.com", "no-such-name.yt", "EXAMPLE.COM."};

void CheckTime(std::string_view text, DateOrder order, Unzoned unzoned) {
    const std::string time = NormalizedTime(text, order, unzoned);
    FUZZ_CHECK(time.empty() || time.size() == 10 || time.size() == 20);
    if (time.empty()) return;
    const auto seconds = SecondsSinceEpoch(time);
    FUZZ_CHECK(seconds.has_value());
    const std::int64_t day = *seconds >= 0 ? *seconds / 86400 : (*seconds - 86399) / 86400;
    FUZZ_CHECK(DateText(CivilFromDays(day)) == time.substr(0, 10));
    const auto reading = ReadRecordTime(text, order);
    FUZZ_CHECK(reading.has_value());
    if (!reading->secondOfDay) FUZZ_CHECK(time == DateText(reading->date));
}

void CheckWord(const StatusWord& status) {
    const std::string& w = status.word;
    FUZZ_CHECK(w.empty() || (w.front() != ' ' && w.back() != ' '));
    FUZZ_CHECK(w.find("http://") == std::string::npos && w.find("https://") == std::string::npos);
    FUZZ_CHECK(status.date.empty() || status.date.size() == 10);
    (void)MeaningOfStatus(w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const DateOrder order = kOrders[choice & 3];
    const std::string_view asked = kAsked[(choice >> 3) & 3];

    CheckTime(text, order, (choice & 4) ? Unzoned::KeepDate : Unzoned::AsUtc);
    (void)SaysNoDate(text);

    CheckWord(NormalizedStatus(text, order));
    std::set<std::string> seen;
    for (const auto& status : SplitStatuses(text, order)) {
        CheckWord(status);
        FUZZ_CHECK(!status.word.empty());
        FUZZ_CHECK(seen.insert(status.word).second);
    }

    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    std::size_t previous = 0;
    bool first = true;
    for (const auto& hit : FindVerdictPhrases(text, asked)) {
        FUZZ_CHECK(hit.line < lines);
        FUZZ_CHECK(first || hit.line > previous);
        first = false;
        previous = hit.line;
        // The hit's own line gives the same phrase when matched alone.
        std::size_t start = 0;
        for (std::size_t n = 0; n < hit.line; ++n) start = text.find('\n', start) + 1;
        const std::size_t end = text.find('\n', start);
        const auto alone = MatchVerdictPhrase(text.substr(start, end == std::string_view::npos ? end : end - start), asked);
        FUZZ_CHECK(alone.has_value() && alone->sourceLine == hit.phrase.sourceLine);
        FUZZ_CHECK(!hit.phrase.source.empty());
    }
    return 0;
}
