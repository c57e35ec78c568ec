/*
 * Tests NormalizedTime, which turns a registry's date text into YYYY-MM-DD or YYYY-MM-DDThh:mm:ssZ
 * in UTC, or into an empty string when no date can be read. The first table uses the default,
 * which reads an unzoned time as UTC. The second passes Unzoned::KeepDate, which keeps only the
 * calendar date of a time with no stated zone. DateOrder says which number is the day and which
 * the month in numeric forms. Later tests check ReadRecordTime's parts, SaysNoDate, the day
 * arithmetic, and a seeded run over random text.
 */
#include "RecordTime.h"

#include <gtest/gtest.h>

namespace {

// One case: a label printed on failure, the input, the day and month order to assume, and the
// expected output, which is empty where no date may be read.
struct TimeCase {
    const char* shows;
    const char* text;
    // Binds where numbers leave day and month open: 02/03/2025 reads as 3 February under
    // MonthDayYear and not at all under YearMonthDay, where a year-last text is accepted only when
    // a day above 12, as in 25/03/2025, settles it.
    DateOrder order;
    const char* expected;
};

// Offsets are subtracted to reach UTC. So 00:30 at +01:00 becomes 23:30 on the day before, here a
// leap day, and 20:00 at -0500 becomes 01:00 in the next year. Fractions of a second are dropped.
const TimeCase kCases[] = {
    // Zones and offsets converted to UTC.
    {"RFC 3339 in UTC (ICANN gTLD)", "2025-08-13T04:00:00Z", DateOrder::YearMonthDay, "2025-08-13T04:00:00Z"},
    {"fraction dropped (AFNIC, gTLD)", "2024-01-09T10:11:12.123456Z", DateOrder::YearMonthDay, "2024-01-09T10:11:12Z"},
    {"offset +01:00 (DENIC)", "2024-03-01T00:30:00+01:00", DateOrder::YearMonthDay, "2024-02-29T23:30:00Z"},
    {"offset -0500 crosses a year", "2024-12-31T20:00:00-0500", DateOrder::YearMonthDay, "2025-01-01T01:00:00Z"},
    {"offset with hours only", "2025-01-15 10:00:00 +09", DateOrder::YearMonthDay, "2025-01-15T01:00:00Z"},
    {"(JST) after a slashed date (.jp)", "2026/04/01 01:03:07 (JST)", DateOrder::YearMonthDay, "2026-03-31T16:03:07Z"},
    {"bare JST", "2026/04/01 09:00 JST", DateOrder::YearMonthDay, "2026-04-01T00:00:00Z"},
    {"KST", "2025-06-01 08:59:59 KST", DateOrder::YearMonthDay, "2025-05-31T23:59:59Z"},
    {"CEST", "2025-07-01 12:00:00 CEST", DateOrder::YearMonthDay, "2025-07-01T10:00:00Z"},
    {"EDT", "2025-07-01 12:00:00 EDT", DateOrder::YearMonthDay, "2025-07-01T16:00:00Z"},
    {"(UTC+8) in parentheses (.tw)", "2025-01-15 07:30:00 (UTC+8)", DateOrder::YearMonthDay, "2025-01-14T23:30:00Z"},
    {"GMT+01:00", "2025-01-15 07:30:00 GMT+01:00", DateOrder::YearMonthDay, "2025-01-15T06:30:00Z"},
    {"time without zone taken as UTC (CNNIC)", "2003-03-17 12:20:05", DateOrder::YearMonthDay, "2003-03-17T12:20:05Z"},
    {"+05:30 offset", "2025-01-15T00:00:00+05:30", DateOrder::YearMonthDay, "2025-01-14T18:30:00Z"},
    {"asctime with zone", "Wed Jan 15 10:20:30 GMT 2025", DateOrder::YearMonthDay, "2025-01-15T10:20:30Z"},
    {"mail style", "Wed, 15 Jan 2025 10:20:30 +0100", DateOrder::YearMonthDay, "2025-01-15T09:20:30Z"},
    {"leap day kept", "2024-02-29T23:59:59Z", DateOrder::YearMonthDay, "2024-02-29T23:59:59Z"},
    // Dates only.
    {"month name (Nominet)", "15-Jan-2025", DateOrder::YearMonthDay, "2025-01-15"},
    {"long month name", "January 5, 2025", DateOrder::YearMonthDay, "2025-01-05"},
    {"day month-name year", "05 September 2025", DateOrder::YearMonthDay, "2025-09-05"},
    {"eight digits (.br)", "20250115", DateOrder::YearMonthDay, "2025-01-15"},
    {"dotted year first (.pl)", "2025.01.15", DateOrder::YearMonthDay, "2025-01-15"},
    {"dotted with spaces and final dot (KISA)", "2008. 05. 21.", DateOrder::YearMonthDay, "2008-05-21"},
    {"dotted day first (.cz)", "15.01.2025", DateOrder::DayMonthYear, "2025-01-15"},
    {"dotted day first with time (.cz)", "03.02.2025 14:05:06", DateOrder::DayMonthYear, "2025-02-03T14:05:06Z"},
    {"slashed month first", "02/03/2025", DateOrder::MonthDayYear, "2025-02-03"},
    {"day above 12 settles the order", "25/03/2025", DateOrder::YearMonthDay, "2025-03-25"},
    {"date with a zone stays a date", "2025-01-15 UTC", DateOrder::YearMonthDay, "2025-01-15"},
    {"spaces around", "  2025-01-15  ", DateOrder::YearMonthDay, "2025-01-15"},
    // No date.
    {"empty", "", DateOrder::YearMonthDay, ""},
    {"words", "before Aug-1996", DateOrder::YearMonthDay, ""},
    {"order left open", "02/03/2025", DateOrder::YearMonthDay, ""},
    {"no 30 February", "2025-02-30", DateOrder::YearMonthDay, ""},
    {"no 29 February in 2025", "29.02.2025", DateOrder::DayMonthYear, ""},
    {"no hour 25", "2025-01-15 25:00:00", DateOrder::YearMonthDay, ""},
    {"unknown zone", "2025-01-15 10:00:00 XYZ", DateOrder::YearMonthDay, ""},
    {"words after", "2025-01-15 expired", DateOrder::YearMonthDay, ""},
    {"offset out of range", "2025-01-15T10:00:00+25:00", DateOrder::YearMonthDay, ""},
    {"number only", "12345", DateOrder::YearMonthDay, ""},
};

TEST(NormalizedTime, ReadsEachFormInTheTable) {
    for (const auto& c : kCases) {
        EXPECT_EQ(NormalizedTime(c.text, c.order), c.expected) << c.shows << ": " << c.text;
    }
}

// Each date form and zone of the registry sheets, read with the order the registry's sheet gives
// and its unzoned times kept as their calendar date.
struct SheetCase {
    const char* registry;
    const char* text;
    // The order the registry's sheet gives, which binds even against the numbers: 18/12/2001 read
    // month first has month 18 and yields nothing, and 06-04-2004 under YearMonthDay stays unread.
    DateOrder order;
    const char* expected;
};

// Under KeepDate, 4.7.2020 10:15:55 with no zone gives just 2020-07-04, while (EET) still shifts
// 15:30:15 back two hours to 13:30:15Z. A zone after a date with no time changes nothing. Ordinal
// suffixes, 'at' before the time and a format note in parentheses are accepted. Other words, such
// as 'on' or a note that is not a format, leave the text unread.
const SheetCase kSheetCases[] = {
    {".hk DD-MM-YYYY", "06-04-2004", DateOrder::DayMonthYear, "2004-04-06"},
    {".fi D.M.YYYY", "2.6.2019", DateOrder::DayMonthYear, "2019-06-02"},
    {".fi D.M.YYYY hh:mm:ss, zone not stated", "4.7.2020 10:15:55", DateOrder::DayMonthYear, "2020-07-04"},
    {".fi footer (EET)", "12.7.2026 15:30:15 (EET)", DateOrder::DayMonthYear, "2026-07-12T13:30:15Z"},
    {".rs DD.MM.YYYY hh:mm:ss", "14.05.2012 08:30:00", DateOrder::DayMonthYear, "2012-05-14"},
    {".tk MM/DD/YYYY month first", "12/18/2001", DateOrder::MonthDayYear, "2001-12-18"},
    {".tk month first with a day under 13", "05/04/2012", DateOrder::MonthDayYear, "2012-05-04"},
    {".kr YYYY. MM. DD.", "2012. 05. 14.", DateOrder::YearMonthDay, "2012-05-14"},
    {".pl YYYY.MM.DD hh:mm:ss", "2012.05.14 08:30:00", DateOrder::YearMonthDay, "2012-05-14"},
    {".pl YYYY.MM.DD", "2012.05.14", DateOrder::YearMonthDay, "2012-05-14"},
    {".at YYYYMMDD hh:mm:ss", "20240305 09:12:44", DateOrder::YearMonthDay, "2024-03-05"},
    {".edu DD-Mon-YYYY", "15-Jul-1985", DateOrder::YearMonthDay, "1985-07-15"},
    {".uk DD-Mon-YYYY", "11-Jun-2014", DateOrder::DayMonthYear, "2014-06-11"},
    {".uz DD-Mon-YYYY", "01-May-2005", DateOrder::DayMonthYear, "2005-05-01"},
    {".gg ordinal day and at", "30th April 2003 at 00:00:00.000", DateOrder::YearMonthDay, "2003-04-30"},
    {".gg 1st", "1st May 2012 at 08:30:00.000", DateOrder::YearMonthDay, "2012-05-01"},
    {".gg 2nd", "2nd March 2026 at 23:59:59.999", DateOrder::YearMonthDay, "2026-03-02"},
    {".gg 3rd", "3rd June 2011 at 12:00:00.000", DateOrder::YearMonthDay, "2011-06-03"},
    {".gg lookup line in GMT", "Fri, 6 Dec 2024 at 14:12:16 GMT", DateOrder::YearMonthDay, "2024-12-06T14:12:16Z"},
    {".ch D Month YYYY", "31 May 1999", DateOrder::YearMonthDay, "1999-05-31"},
    {".jp YYYY/MM/DD", "2027/03/31", DateOrder::YearMonthDay, "2027-03-31"},
    {".jp (JST) converted", "2026/04/01 01:04:10 (JST)", DateOrder::YearMonthDay, "2026-03-31T16:04:10Z"},
    {".jp without seconds", "2026/04/01 09:30 (JST)", DateOrder::YearMonthDay, "2026-04-01T00:30:00Z"},
    {".jp time without zone keeps its date", "2026/04/01 01:04:10", DateOrder::YearMonthDay, "2026-04-01"},
    {"AFNIC Z with a fraction", "2026-06-05T07:20:46.286415Z", DateOrder::YearMonthDay, "2026-06-05T07:20:46Z"},
    {"CoCCA .0Z", "2004-07-08T12:00:00.0Z", DateOrder::YearMonthDay, "2004-07-08T12:00:00Z"},
    {".ua +03 with no blank", "2026-09-03 12:18:52+03", DateOrder::YearMonthDay, "2026-09-03T09:18:52Z"},
    {".ua +02 crosses midnight", "2026-01-01 01:00:00+02", DateOrder::YearMonthDay, "2025-12-31T23:00:00Z"},
    {"registrar -0700", "2006-04-03T06:38:02-0700", DateOrder::YearMonthDay, "2006-04-03T13:38:02Z"},
    {".nz +13:00", "2019-10-12T23:35:35+13:00", DateOrder::YearMonthDay, "2019-10-12T10:35:35Z"},
    {".tw (UTC+8)", "2027-05-14 23:59:59 (UTC+8)", DateOrder::YearMonthDay, "2027-05-14T15:59:59Z"},
    {".tw (UTC+8) crosses a day", "2026-11-09 00:00:00 (UTC+8)", DateOrder::YearMonthDay, "2026-11-08T16:00:00Z"},
    {".tw older: the format restated", "2012-05-14 (YYYY-MM-DD)", DateOrder::YearMonthDay, "2012-05-14"},
    {".kz (GMT+0:00)", "2012-05-14 08:30:00 (GMT+0:00)", DateOrder::YearMonthDay, "2012-05-14T08:30:00Z"},
    {".uz comment line +0500", "Mon, 2 Mar 2026 11:00:00 +0500", DateOrder::YearMonthDay, "2026-03-02T06:00:00Z"},
    {".mo fraction, zone not stated", "2018-02-05 22:59:12.55172", DateOrder::YearMonthDay, "2018-02-05"},
    {"CNNIC zone not stated", "2012-05-14 08:30:00", DateOrder::YearMonthDay, "2012-05-14"},
    {"a date only is never shifted (+09:00)", "2027-03-31 +09:00", DateOrder::YearMonthDay, "2027-03-31"},
    {"a date only is never shifted (JST)", "2027/03/31 (JST)", DateOrder::YearMonthDay, "2027-03-31"},
    {"month name first with an ordinal", "May 14th, 2012", DateOrder::YearMonthDay, "2012-05-14"},
    // No date.
    {".ch before 1 January 1996", "before 1 January 1996", DateOrder::YearMonthDay, ""},
    {".uz -", "-", DateOrder::DayMonthYear, ""},
    {".hk order unknown and left open", "06-04-2004", DateOrder::YearMonthDay, ""},
    {".tk 13th month", "18/12/2001", DateOrder::MonthDayYear, ""},
    {"ordinal on a year", "2012th May 14", DateOrder::YearMonthDay, ""},
    {"word in place of at", "30th April 2003 on 00:00:00", DateOrder::YearMonthDay, ""},
    {"a format note that is words", "2012-05-14 (approximately)", DateOrder::YearMonthDay, ""},
    {"31 June", "31 June 2020", DateOrder::YearMonthDay, ""},
    {"garbage", "#!?", DateOrder::YearMonthDay, ""},
};

TEST(NormalizedTime, ReadsEverySheetsFormKeepingUnzonedDates) {
    for (const auto& c : kSheetCases) {
        EXPECT_EQ(NormalizedTime(c.text, c.order, Unzoned::KeepDate), c.expected) << c.registry << ": " << c.text;
    }
}

// The same unzoned texts under the default keep their time as UTC: 10:15:55 gives 10:15:55Z, and
// the .000 fraction is dropped.
TEST(NormalizedTime, UnzonedTimesAsUtcOrAsTheirDate) {
    EXPECT_EQ(NormalizedTime("4.7.2020 10:15:55", DateOrder::DayMonthYear), "2020-07-04T10:15:55Z");
    EXPECT_EQ(NormalizedTime("30th April 2003 at 00:00:00.000"), "2003-04-30T00:00:00Z");
    EXPECT_EQ(NormalizedTime("20240305 09:12:44"), "2024-03-05T09:12:44Z");
    // A stated zone is converted either way.
    EXPECT_EQ(NormalizedTime("2026/04/01 01:04:10 (JST)", DateOrder::YearMonthDay, Unzoned::KeepDate),
              NormalizedTime("2026/04/01 01:04:10 (JST)", DateOrder::YearMonthDay, Unzoned::AsUtc));
}

TEST(ReadRecordTime, TellsTheTimeAndWhetherAZoneWasStated) {
    auto jst = ReadRecordTime("2026/04/01 01:04:10 (JST)");
    ASSERT_TRUE(jst);
    EXPECT_EQ(DateText(jst->date), "2026-04-01");
    // 3850 is 1 h 4 min 10 s (3600 + 240 + 10) as written; ReadRecordTime applies no zone shift to
    // it.
    EXPECT_EQ(jst->secondOfDay, 3850);
    // 540 minutes is +9 hours, a zone ahead of UTC.
    EXPECT_EQ(jst->zoneMinutes, 540);
    auto fi = ReadRecordTime("14.5.2012 08:30:00", DateOrder::DayMonthYear);
    ASSERT_TRUE(fi);
    EXPECT_EQ(fi->secondOfDay, 8 * 3600 + 30 * 60);
    EXPECT_FALSE(fi->zoneMinutes);
    auto dateOnly = ReadRecordTime("2012-05-14");
    ASSERT_TRUE(dateOnly);
    EXPECT_FALSE(dateOnly->secondOfDay);
    EXPECT_FALSE(ReadRecordTime("before 1 January 1996"));
}

// SaysNoDate is true for texts that state there is no date: empty or blank, a dash, N/A, none, an
// all-zero date, or 'before' followed by a date in any case or spacing. It is false for real
// dates, garbage and 'before' alone.
TEST(SaysNoDate, TellsANoDatePhraseFromGarbage) {
    struct Case {
        const char* text;
        bool none;
    };
    const Case cases[] = {
        {"before 1 January 1996", true}, {"Before  1 January 1996", true}, {"before Aug-1996", true},
        {"-", true},  {"", true}, {"  ", true}, {"N/A", true}, {"none", true}, {"0000-00-00", true},
        {"31 May 1999", false}, {"2012-05-14", false}, {"before", false}, {"soon", false}, {"#!?", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SaysNoDate(c.text), c.none) << c.text;
}

TEST(CivilDate, DaysAndSecondsRoundTrip) {
    // Day 0 is the epoch and the day before it is -1; 11017 is the count of days from the epoch to
    // 2000-03-01.
    EXPECT_EQ(DaysFromCivil({1970, 1, 1}), 0);
    EXPECT_EQ(DaysFromCivil({2000, 3, 1}), 11017);
    EXPECT_EQ(DaysFromCivil({1969, 12, 31}), -1);
    // About 1605 day numbers 997 apart, spanning roughly 2190 years on each side of the epoch,
    // must convert to a date and back unchanged; the uneven step lands on varied months and leap
    // years.
    for (std::int64_t day = -800000; day <= 800000; day += 997) {
        EXPECT_EQ(DaysFromCivil(CivilFromDays(day)), day);
    }
    EXPECT_EQ(DateText(CivilFromDays(DaysFromCivil({2024, 2, 29}) + 1)), "2024-03-01");
    EXPECT_EQ(SecondsSinceEpoch("1970-01-02"), 86400);
    // 1774973050 is 20543 days of 86400 seconds plus 57850 (16 h 4 min 10 s); the final Z is
    // optional.
    EXPECT_EQ(SecondsSinceEpoch("2026-03-31T16:04:10Z"), 1774973050);
    EXPECT_EQ(SecondsSinceEpoch("2026-03-31T16:04:10"), 1774973050);
    // Only a valid YYYY-MM-DD or a full YYYY-MM-DDThh:mm:ss counts. An impossible day, a time
    // without seconds, another order or an empty text gives no value.
    EXPECT_FALSE(SecondsSinceEpoch("2025-02-30"));
    EXPECT_FALSE(SecondsSinceEpoch("2026-03-31T16:04"));
    EXPECT_FALSE(SecondsSinceEpoch("14.05.2012"));
    EXPECT_FALSE(SecondsSinceEpoch(""));
}

// A fixed seed makes the 20000 texts the same on every run, so a failure reproduces.
TEST(NormalizedTime, ArbitraryBytesGiveAValidFormOrNothing) {
    unsigned seed = 7;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        int length = int(seed % 24);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245 + 12345;
            // These are characters that date texts use, so many inputs come near a valid form;
            // sizeof alphabet - 1 leaves out the terminating NUL.
            static const char alphabet[] = "0123456789-./: TZ+JSTUCjan()";
            // About one character in five, when (seed >> 8) % 5 is 0, is instead bits 16 to 23 of
            // the seed taken as a raw byte, which may be NUL or non-ASCII.
            text += (seed >> 8) % 5 == 0 ? char(seed >> 16) : alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        // After a length of 0 the inner loop leaves seed unchanged. Without this step the same
        // seed, and so the same empty text, would come back on every later pass.
        seed = seed * 1103515245 + 12345;
        std::string out = NormalizedTime(text);
        // Any output must be empty or one of the two forms: 10 characters for a date, or 20 for a
        // date and time ending in Z.
        EXPECT_TRUE(out.empty() || out.size() == 10 || out.size() == 20) << text << " -> " << out;
    }
}

}  // namespace
