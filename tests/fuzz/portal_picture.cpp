// Any bytes as the picture the desktop's screenshot portal hands over: stating its scale gives
// none, or a PNG that reads as the same picture with the scale stated.
#include "PngResolution.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <cstdlib>

namespace {

QImage read(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    reader.setAllocationLimit(64);
    return reader.read();
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int dotsPerMetre = 5669; // 144 dpi
    const QByteArray picture(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QByteArray> stated = PngResolution::withResolution(picture, dotsPerMetre);
    if (!stated)
        return 0;
    const QImage before = read(picture);
    const QImage after = read(*stated);
    if (before.size() != after.size())
        std::abort();
    if (!after.isNull() && after.dotsPerMeterX() != dotsPerMetre)
        std::abort();
    return 0;
}
