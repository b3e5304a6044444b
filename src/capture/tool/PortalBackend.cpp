#include "PortalBackend.h"

#include "PngResolution.h"
#include "ScreensInPicture.h"
#include "capture/PortalRequest.h"
#include "capture/ScreenshotPermission.h"
#include "io/Resolution.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QtEndian>

#include <climits>

namespace {

constexpr int defaultTimeoutMs = 60000;

// The portal's file, removed once read: it is ours to clean up, and some backends write
// every shot to the same fixed file.
QByteArray takeFile(const QUrl& uri)
{
    if (!uri.isLocalFile())
        return {};
    QFile file(uri.toLocalFile());
    const QByteArray contents = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.remove();
    return contents;
}

QImage decoded(const QByteArray& contents)
{
    return QImage::fromData(contents).convertToFormat(QImage::Format_RGB32);
}

// A PNG says its size in its header. Qt's reader would first load every image plugin there is
// to find the one that reads it, a good part of a full shot's own time.
QSize pictureSize(const QByteArray& contents)
{
    static const QByteArray pngStart("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    if (contents.size() >= 24 && contents.startsWith(pngStart)) {
        const quint32 width = qFromBigEndian<quint32>(contents.constData() + 16);
        const quint32 height = qFromBigEndian<quint32>(contents.constData() + 20);
        if (width > 0 && height > 0 && width <= quint32(INT_MAX) && height <= quint32(INT_MAX))
            return QSize(int(width), int(height));
    }
    QBuffer buffer;
    buffer.setData(contents);
    return QImageReader(&buffer).size();
}

// Why the portal gave no picture. A request without a dialog has nothing the user could
// cancel: "cancelled" is the backend's own failure, which the user must be told about. A
// refusal the desktop remembers is the user's own answer, which the user can change.
CaptureFailure failureOf(PortalRequest::Response::Status status)
{
    switch (status) {
    case PortalRequest::Response::Status::unavailable:
        return CaptureFailure::noPortal;
    case PortalRequest::Response::Status::timedOut:
        return CaptureFailure::timedOut;
    default:
        return ScreenshotPermission::isDenied() ? CaptureFailure::permissionDenied : CaptureFailure::portalRefused;
    }
}

// The primary screen's part of the portal's picture, with the screens `screensOf` finds in a
// picture of its size. When that is the whole picture, a PNG only gets its scale stated, which
// is much quicker at 5K than decoding and encoding it again.
CaptureResult primaryScreen(const QByteArray& contents,
                            const std::function<ScreensInPicture(const QSize&)>& screensOf, const QString& primary)
{
    const QSize size = pictureSize(contents);
    const ScreensInPicture screens = screensOf(size);
    const QRect area = screens.area(primary);
    const double unit = screens.unit(primary);
    if (area.size() == size)
        if (const auto png = PngResolution::withResolution(contents, Resolution::dotsPerMetre(unit)))
            return {CaptureResult::Status::captured, {}, *png, CaptureFailure::tool};
    if (area.isEmpty())
        return CaptureResult::failed(CaptureFailure::portalRefused);
    return CaptureResult::of(decoded(contents).copy(area), unit, CaptureFailure::portalRefused);
}

// Asks the portal for the whole desktop: `picture` gets its file's contents, or `done` the
// failure.
void askForPicture(std::function<void(const QByteArray&)> picture, std::function<void(CaptureResult)> done)
{
    // Some backends (KDE Plasma 5.27) write the shot into the user's Pictures folder and fail
    // without it; a fresh account may not have it yet.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    const QVariantMap options {{QStringLiteral("interactive"), false}};
    PortalRequest::start(QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"),
                         {QString()}, options, PortalBackend::timeoutMs(),
                         [picture = std::move(picture), done = std::move(done)](const PortalRequest::Response& response) {
        if (response.status != PortalRequest::Response::Status::success) {
            done(CaptureResult::failed(failureOf(response.status)));
            return;
        }
        // A picture the portal said it took but did not hand over is its failure too.
        const QByteArray contents = takeFile(QUrl(response.results.value(QStringLiteral("uri")).toString()));
        if (contents.isEmpty())
            done(CaptureResult::failed(CaptureFailure::portalRefused));
        else
            picture(contents);
    });
}

}

int PortalBackend::timeoutMs()
{
    bool isNumber = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("TAVELIN_PORTAL_TIMEOUT_MS", &isNumber);
    return isNumber && fromEnvironment > 0 ? fromEnvironment : defaultTimeoutMs;
}

void PortalBackend::capture(CaptureMode mode, std::function<void(CaptureResult)> done)
{
    askForPicture([this, mode, done](const QByteArray& contents) {
        const QScreen* primary = QGuiApplication::primaryScreen();
        if (mode == CaptureMode::mainDisplay)
            done(primaryScreen(contents, [](const QSize& size) { return ScreensInPicture(size); },
                               primary ? primary->name() : QString()));
        else
            select(decoded(contents), done);
    }, done);
}

void PortalBackend::captureOnlyOutput(const OutputGeometry& output, std::function<void(CaptureResult)> done)
{
    askForPicture([output, done](const QByteArray& contents) {
        done(primaryScreen(contents, [&](const QSize& size) { return ScreensInPicture(size, {output}, output.name); },
                           output.name));
    }, done);
}

void PortalBackend::select(const QImage& picture, const std::function<void(CaptureResult)>& done)
{
    if (picture.isNull()) {
        done(CaptureResult::failed(CaptureFailure::portalRefused));
        return;
    }
    const ScreensInPicture screens(picture.size());
    const auto placementOf = [&screens](QScreen* screen) {
        return ScreenOverlays::Placement{screens.area(screen), screens.unit(screen)};
    };
    // The compositor puts a full-screen window on the output of the screen it was given.
    const auto show = [](SelectionOverlay& overlay) {
        overlay.showFullScreen();
        overlay.requestActivate();
    };
    // No client may list a Wayland desktop's windows: the one thing a click can pick is the
    // screen under it.
    m_overlays.open(picture, {}, placementOf, show,
                    [picture](const QRect& part, double unit) {
                        return CaptureResult::of(picture.copy(part), unit, CaptureFailure::tool);
                    },
                    done);
}
