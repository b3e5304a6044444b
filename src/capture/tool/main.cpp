#include "SessionCapture.h"
#include "ToolRequest.h"
#include "io/AtomicFile.h"
#include "io/PngWriter.h"

#include <QFile>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// tavelin-capture [-i] [-m] [-x] PATH: writes a screenshot to PATH, a new file that only its
// owner may read. Its exit status says how it went (capture/CaptureFailure.h): 0 written,
// 1 the user cancelled, and a failure by its reason: 2 the tool itself (bad command line, a
// file it could not write), 3 the X server's screen could not be read, 4 the screenshot portal
// refused, 5 the desktop remembers that screenshots were denied, 6 no screenshot portal, 7 the
// portal did not answer in time.
namespace {

pid_t parentAtStart = 0;

QStringList toolArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int save(const CaptureResult& result, const QString& path)
{
    if (result.status == CaptureResult::Status::cancelled)
        return ToolExit::cancelled;
    if (result.status != CaptureResult::Status::captured)
        return ToolExit::status(result.failure);
    const int failed = ToolExit::status(CaptureFailure::tool);
    // The editor reads the file back at once and removes it: made for speed, not size. The
    // portal's own PNG is kept as it came.
    const QByteArray png = result.png.isEmpty() ? PngWriter::encode(result.image, PngWriter::Effort::fastest) : result.png;
    if (png.isEmpty()
        || !AtomicFile::createNew(path, png, AtomicFile::Readers::ownerOnly, AtomicFile::Durability::handedOver).ok())
        return failed;
    // A parent that died while the file was written would never take it away.
    if (::getppid() != parentAtStart) {
        QFile::remove(path);
        return failed;
    }
    return ToolExit::written;
}

}

// The tool ends with the program that started it: a selection overlay and its keyboard grab
// must not outlive a program that died. Nothing is written until the selection ends, so
// nothing is left behind.
bool endWithParent()
{
    parentAtStart = ::getppid();
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
        return false;
    // The parent may have gone before the signal was asked for.
    return ::getppid() == parentAtStart;
}

int main(int argc, char** argv)
{
    const int failed = ToolExit::status(CaptureFailure::tool);
    if (!endWithParent())
        return failed;
    const auto request = ToolRequest::parse(toolArguments(argc, argv));
    if (!request)
        return failed;
    return save(SessionCapture::take(request->mode, argc, argv), request->path);
}
