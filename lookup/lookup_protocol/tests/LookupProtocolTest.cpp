#include <gtest/gtest.h>

#include "LookupProtocol.h"

namespace {

struct Case {
    RdapUse use;
    bool serverGiven;
    WhoisService service;
    bool rdapFirst, insteadOfMissingWhois, afterConnectFailure;
    bool forRecord = false, whoisAfterRdap = false;
};

TEST(PlanLookup, UsesRdapWhenAskedOrWherePort43IsGoneAndNeverWhenForbidden) {
    using enum WhoisService;
    const Case cases[] = {
        {RdapUse::Auto, false, Port43, false, false, true},
        {RdapUse::Auto, false, None, true, true, false},
        {RdapUse::Auto, false, WebOnly, true, true, false},
        {RdapUse::Auto, true, Port43, false, false, false},
        {RdapUse::Auto, true, None, false, false, false},
        {RdapUse::Always, false, Port43, true, false, false},
        {RdapUse::Always, true, Port43, true, false, false},
        {RdapUse::Always, false, None, true, false, false},
        {RdapUse::Never, false, Port43, false, false, false},
        {RdapUse::Never, false, None, false, false, false},
        {RdapUse::Never, false, WebOnly, false, false, false},
        // For the record RDAP goes first, port 43 behind it; a named server or an option still rules.
        {RdapUse::Auto, false, Port43, true, false, false, true, true},
        {RdapUse::Auto, false, None, true, true, false, true, false},
        {RdapUse::Auto, true, Port43, false, false, false, true, false},
        {RdapUse::Always, false, Port43, true, false, false, true, false},
        {RdapUse::Never, false, Port43, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.use) << " " << c.serverGiven << " "
                                        << static_cast<int>(c.service) << " " << c.forRecord);
        LookupPlan plan = PlanLookup(c.use, c.serverGiven, c.service, c.forRecord);
        EXPECT_EQ(plan.rdapFirst, c.rdapFirst);
        EXPECT_EQ(plan.rdapInsteadOfMissingWhois, c.insteadOfMissingWhois);
        EXPECT_EQ(plan.rdapAfterConnectFailure, c.afterConnectFailure);
        EXPECT_EQ(plan.whoisAfterRdapFailure, c.whoisAfterRdap);
    }
}

TEST(IsUnreachableServer, IsTrueForConnectAndResolverFailuresOnly) {
    for (int code : {10051, 10060, 10061, 10065, 11001, 11002, 11004}) EXPECT_TRUE(IsUnreachableServer(code)) << code;
    for (int code : {0, 10053, 10054, 10057, 10058, 11003}) EXPECT_FALSE(IsUnreachableServer(code)) << code;
}

}  // namespace
