#include "support/TestHome.h"

#include <QApplication>
#include <gtest/gtest.h>

// The editor sizes its window to the screen: these tests run on a laptop-sized offscreen screen
// rather than the platform's default 800 × 600, where every window would be shrunk to fit.
int main(int argc, char** argv)
{
    TestHome::install();
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVELIN_TESTDATA_DIR "/screens/laptop.json");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
