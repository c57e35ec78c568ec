#include "CivilDate.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(CivilDate, DayCountsBothWays) {
    struct Case {
        CivilDate date;
        std::int64_t days;
    };
    const Case cases[] = {
        {{1970, 1, 1}, 0},       {{1969, 12, 31}, -1},   {{2000, 2, 29}, 11016},
        {{2000, 3, 1}, 11017},   {{2038, 1, 19}, 24855}, {{1600, 3, 1}, -135080},
        {{9999, 12, 31}, 2932896}, {{0, 1, 1}, -719528},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DaysFromCivil(c.date), c.days) << c.date.year << '-' << c.date.month << '-' << c.date.day;
        const CivilDate back = CivilFromDays(c.days);
        EXPECT_EQ(back.year, c.date.year);
        EXPECT_EQ(back.month, c.date.month);
        EXPECT_EQ(back.day, c.date.day);
    }
    // Every day of four centuries steps to the next one.
    for (std::int64_t day = DaysFromCivil({1900, 1, 1}); day < DaysFromCivil({2300, 1, 1}); ++day)
        ASSERT_EQ(DaysFromCivil(CivilFromDays(day)), day);
}

TEST(CivilDate, MonthsAndLeapYears) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2027));
    EXPECT_TRUE(IsCivilDate({2024, 2, 29}));
    EXPECT_FALSE(IsCivilDate({2027, 2, 29}));
    EXPECT_FALSE(IsCivilDate({2027, 4, 31}));
    EXPECT_FALSE(IsCivilDate({2027, 0, 1}));
    EXPECT_FALSE(IsCivilDate({2027, 13, 1}));
    EXPECT_FALSE(IsCivilDate({2027, 1, 0}));
}

TEST(CivilDate, DayOfSecondRoundsDown) {
    EXPECT_EQ(DayOfSecond(0), 0);
    EXPECT_EQ(DayOfSecond(86399), 0);
    EXPECT_EQ(DayOfSecond(86400), 1);
    EXPECT_EQ(DayOfSecond(-1), -1);
    EXPECT_EQ(DayOfSecond(-86400), -1);
    EXPECT_EQ(DayOfSecond(-86401), -2);
}

}  // namespace
