/*
 * Tests that the kind and verdict name functions round-trip, each value's name reading back as
 * that value. Any other text, including case or spacing variants, reads as ObjectKind::Other or
 * Verdict::Unknown.
 */
#include "RecordNames.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordNames, EachNameReadsBackAsItsKindOrVerdict) {
    for (ObjectKind kind : {ObjectKind::Domain, ObjectKind::Ip, ObjectKind::Asn, ObjectKind::Other})
        EXPECT_EQ(KindNamed(KindName(kind)), kind) << KindName(kind);
    for (Verdict verdict :
         {Verdict::Registered, Verdict::Available, Verdict::Reserved, Verdict::Throttled, Verdict::Unknown})
        EXPECT_EQ(VerdictNamed(VerdictName(verdict)), verdict) << VerdictName(verdict);
    // Pins the stored spelling, which a round trip alone would still accept if both functions
    // changed together.
    EXPECT_STREQ(KindName(ObjectKind::Ip), "ip");
    EXPECT_STREQ(VerdictName(Verdict::Throttled), "throttled");
}

TEST(RecordNames, AnyOtherNameIsOtherOrUnknown) {
    // A store written by a later version may hold names this one does not know.
    for (const char* name : {"", "Domain", "network", "domain "}) EXPECT_EQ(KindNamed(name), ObjectKind::Other) << name;
    for (const char* name : {"", "Registered", "pending"}) EXPECT_EQ(VerdictNamed(name), Verdict::Unknown) << name;
}

}  // namespace
