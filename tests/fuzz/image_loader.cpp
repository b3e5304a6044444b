// Any bytes as an image file: the loader answers with an image and a sane unit, or with none.
#include "io/ImageLoader.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

QString filePath()
{
    // Static, so one folder serves the whole run and each input overwrites the same file.
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("input"));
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
    const QString path = filePath();
    {
        // Leaving this scope closes the stream, which flushes the bytes before the loader opens
        // the path.
        std::ofstream file(path.toStdString(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const LoadResult result = ImageLoader::load(QUrl::fromLocalFile(path));
    const auto* loaded = std::get_if<LoadedImage>(&result);
    // Infinity passes both the lower bound and the rounding comparison, so only the finiteness
    // test rejects it.
    if (loaded && (loaded->image.isNull() || !std::isfinite(loaded->unit) || loaded->unit < 1
                   || loaded->unit != std::round(loaded->unit)))
        std::abort();
    return 0;
}
