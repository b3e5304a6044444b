#pragma once

#include "support/X11Client.h"
#include "support/XvfbServer.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A private X server showing a known picture, with the capture tool to run against it.
class ScreenFixture : public ::testing::Test {
public:
    // A picture in which every pixel differs from its neighbours, so that a shift shows.
    static QImage knownPicture(const QSize& size);
    static QString toolPath();
    static std::unique_ptr<QProcess> startTool(const QStringList& arguments, const QProcessEnvironment& environment);
    // The exit status, or -1 when the tool did not end normally.
    static int exitStatus(QProcess& tool);
    static QImage readImage(const QString& path);
    // Same size and pixels; the colour space the file names is not compared.
    static bool samePixels(const QImage& a, const QImage& b);
    // Waits until an overlay covers the screen of `client`, which the pixel `at` shows by no
    // longer being `uncovered`; false when it never does.
    static bool waitForOverlay(const X11Client& client, const QPoint& at, QRgb uncovered);

protected:
    static constexpr QSize screenSize {800, 600};
    // A pixel of the picture that the overlay's dimming visibly changes.
    static constexpr QPoint marker {4, 4};

    void SetUp() override;

    QString outputPath() const { return folder.filePath("shot.png"); }
    std::unique_ptr<QProcess> startTool(const QStringList& arguments) const
    {
        return startTool(arguments, server.environment());
    }
    // The screen as a full-screen shot reads it, windows included.
    QImage shownScreen() const;
    bool waitForOverlay(const QPoint& at, QRgb uncovered) const { return waitForOverlay(*client, at, uncovered); }
    bool waitForOverlay() const { return waitForOverlay(marker, picture.pixel(marker)); }
    void xdotool(const QStringList& arguments) const { server.run("xdotool", arguments); }

    XvfbServer server {screenSize.width(), screenSize.height()};
    std::unique_ptr<X11Client> client;
    QImage picture;
    QTemporaryDir folder;
};
