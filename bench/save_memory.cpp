// Memory of the editor's save of a huge screenshot (16384 × 16384 by default, 1 GiB of
// pixels): peak while the exported copy is encoded, written and put on the clipboard, and what
// the process still holds once the editor is gone and the image sits on the clipboard.
//
//   bench_save_memory [side]
//
// Figures on this machine, side 16384 (image 1024 MiB, PNG 6 MiB):
//   first (PNG and TIFF encoded up front, encoder buffers kept per thread, room for the
//   worst-case stream): peak above the image 3612 MiB, held afterwards 2585 MiB
//   then (formats encoded when asked for, huge encoder buffers freed as soon as done, a
//   quarter's room first): peak above the image 1985 MiB, held afterwards 7 MiB; the filtered
//   rows (768 MiB) and the output room (192 MiB) made the difference to the exported copy
//   now (rows of a huge image filtered one at a time and streamed through zlib into the file's
//   chunks): peak above the image 1033 MiB, held afterwards 7 MiB, PNG 5.9 MiB instead of 6.2;
//   the encode alone took 5.3 s instead of 12.8 s
// What is left of the peak: the exported copy (1024 MiB) and the file.
// Side 5120 (image 100 MiB, PNG 3 MiB), filtered in one piece: with the filtered rows and the
// output room kept per thread for the next save, peak above the image 254 MiB, held afterwards
// 155 MiB; with both in mappings of the encode's own, unmapped when it ends, 180 and 5 MiB, the
// encode's time unchanged (bench/png_writer.cpp: 89-98 ms against 87-98 on 15 busy cores).
#include "common/ScreenshotLike.h"
#include "io/Clipboard.h"
#include "io/PngWriter.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The field `name` ("VmRSS", "VmHWM") of /proc/self/status, in MiB.
long statusMiB(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ":", 0) == 0)
            return std::stol(line.substr(name.size() + 1)) / 1024;
    }
    return -1;
}

// Starts the peak afresh from what the process holds now.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int side = argc > 1 ? std::atoi(argv[1]) : 16384;
    QTemporaryDir folder;

    QImage base = screenshotLike(side, side);
    const long imageMiB = long(base.sizeInBytes() >> 20);
    resetPeak();
    const long start = statusMiB("VmRSS");
    qsizetype pngBytes = 0;
    {
        // What the canvas's export hands to the save: a flattened copy of the image.
        const QImage exported = base.copy();
        const QByteArray png = PngWriter::encode(exported);
        pngBytes = png.size();
        if (!PngWriter::writeEncoded(png, folder.filePath("shot.png")).ok())
            std::fprintf(stderr, "the file was not written\n");
        Clipboard::put(exported, png);
    }
    const long peak = statusMiB("VmHWM");
    base = QImage(); // the editor closes
    const long held = statusMiB("VmRSS") - (start - imageMiB);
    std::printf("side %d: image %ld MiB, PNG %lld MiB; peak above the image %ld MiB, held afterwards %ld MiB\n",
                side, imageMiB, static_cast<long long>(pngBytes >> 20), peak - start, held);
    return 0;
}
