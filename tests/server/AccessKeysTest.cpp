/*
 * Checks which Authorization header values the server's key list lets through, and how a request
 * path is written for the log.
 */
#include "server/AccessKeys.h"
#include "server/RequestLog.h"

#include <gtest/gtest.h>

namespace {

TEST(AccessKeys, AllowsExactlyABearerOfAKnownKey)
{
    const AccessKeys keys({"alpha-key", "beta"});
    const std::pair<const char*, bool> cases[] = {
        {"Bearer alpha-key", true}, {"Bearer beta", true},         {"Bearer alpha", false},
        {"Bearer alpha-key ", false}, {"bearer beta", false},      {"beta", false},
        {"Bearer ", false},          {"", false},                   {"Basic YmV0YQ==", false},
    };
    for (const auto& [header, allowed] : cases) {
        SCOPED_TRACE(header);
        EXPECT_EQ(keys.allows(header), allowed);
    }
}

// The backslash is escaped too, as \x5c, so a path that spells out an escape cannot pass for an
// escaped byte.
TEST(RequestLog, WritesAPathThatCannotStartALineOfItsOwn)
{
    EXPECT_EQ(RequestLog::printable("/a\n2027-01-01 forged\\\x7f\xff"), "/a\\x0a2027-01-01 forged\\x5c\\x7f\\xff");
}

}
