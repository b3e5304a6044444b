#include "redact/reader/BrokenAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(BrokenAddress, ALineIsReadAgainWhereItsAddressLostAPartOrItsAt)
{
    struct Case {
        const char* line;
        bool broken;
    };
    const Case cases[] = {
        // Whole addresses.
        {"accepted 85 240,34 ₴ from bondar32@firma.com.ua", false},
        {"akovalenko@example.org", false},
        // An "@" with no address around it: a dot or a letter lost.
        {"skowalski@examp", true},
        {"write to nowak@ukrnet", true},
        // The "@" read as a letter in monospace fonts, seen in xterm and psql.
        {"221 | akovalenkogexample. org | 072 200 80 44", true},
        {"james_obrienggnail.com", true},
        {"sokolov.damail.ru", true},
        // No address was there: file names, versions, words with dots.
        {"$ tail -n 14 /var/log/payments.log", false},
        {"Bump version to 2.14.0", false},
        {"e.g. the next one", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(brokenAddress(QString::fromUtf8(c.line)), c.broken);
    }
}

}
