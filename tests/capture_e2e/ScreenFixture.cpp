/*
 * Puts a known picture on a private X server, runs the capture tool as a child process and reads
 * back what it wrote for comparison. A test starts the tool, may wait for its overlay before
 * sending input, and collects the exit status before reading the file, since the tool writes while
 * the test runs on.
 */
#include "ScreenFixture.h"

#include <QColorSpace>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QThread>

#include <cstring>

void ScreenFixture::SetUp()
{
    ASSERT_TRUE(server.isRunning());
    client = std::make_unique<X11Client>(server.display());
    ASSERT_TRUE(client->isConnected());
    picture = knownPicture(screenSize);
    client->setRootPicture(picture);
    // Reading the marker back shows that the server displays the picture before a test relies on
    // it.
    ASSERT_EQ(client->pixel(marker), picture.pixel(marker));
}

QImage ScreenFixture::knownPicture(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Unsigned products wrap, and the mask keeps 24 colour bits under an opaque alpha: pixel
        // (1, 0) becomes 0xff66f45d.
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xff000000u | (((quint32(x) * 73856093u) ^ (quint32(y) * 19349663u)) & 0xffffffu);
    }
    // White, because a dark pixel would hardly change when dimmed; the size must therefore be at
    // least 5 × 5.
    image.setPixel(marker, 0xffffffffu);
    return image;
}

QString ScreenFixture::toolPath()
{
    return QStringLiteral(TAVELIN_BINARY_DIR "/tavelin-capture");
}

std::unique_ptr<QProcess> ScreenFixture::startTool(const QStringList& arguments,
                                                   const QProcessEnvironment& environment)
{
    auto tool = std::make_unique<QProcess>();
    tool->setProcessEnvironment(environment);
    tool->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool->start(toolPath(), arguments);
    tool->waitForStarted();
    return tool;
}

QImage ScreenFixture::shownScreen() const
{
    // Otherwise an earlier shot could be taken for this one.
    QFile::remove(outputPath());
    auto tool = startTool({"-x", "-m", outputPath()});
    return exitStatus(*tool) == 0 ? readImage(outputPath()) : QImage();
}

bool ScreenFixture::waitForOverlay(const X11Client& client, const QPoint& at, QRgb uncovered)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        if (client.pixel(at) != uncovered)
            return true;
        QThread::msleep(10);
    }
    return false;
}

int ScreenFixture::exitStatus(QProcess& tool)
{
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        // Reaps the killed process, so that the QProcess is not destroyed while still running.
        tool.waitForFinished();
        return -1;
    }
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

QImage ScreenFixture::readImage(const QString& path)
{
    QImageReader reader(path);
    QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    // Shots are labelled sRGB, as screens are; the picture they are compared with has no label.
    image.setColorSpace(QColorSpace());
    return image;
}

bool ScreenFixture::samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < left.height(); ++y) {
        // Compares row by row, four bytes a pixel, so that padding at a row's end never counts.
        if (std::memcmp(left.constScanLine(y), right.constScanLine(y), size_t(left.width()) * 4) != 0)
            return false;
    }
    return true;
}
