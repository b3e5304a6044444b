#pragma once

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

// In a fixture's SetUp: skips the test where its desktop session could not come up, saying why,
// except in CI, where a missing session is a failure.
#define REQUIRE_SESSION(session, kind)                                                              \
    do {                                                                                            \
        if (!(session).isRunning()) {                                                               \
            const std::string why = std::string("no headless ") + (kind) + " session: "             \
                + (session).failure().toStdString();                                                \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                                \
                FAIL() << why;                                                                      \
            GTEST_SKIP() << why;                                                                    \
        }                                                                                           \
    } while (false)
