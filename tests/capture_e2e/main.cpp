#include "CaptureProbe.h"
#include "support/TestHome.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // A copy of this program run by a test to watch Capture where the tool is missing or fake.
    if (CaptureProbe::isRequested())
        return CaptureProbe::run(argc, argv);
    TestHome::install();
    ::testing::InitGoogleTest(&argc, argv);
    // This program never shows anything itself; the tool it starts uses the test's Xvfb.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
