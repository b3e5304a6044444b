#include "PortalBackend.h"

#include "PngResolution.h"
#include "ScreensInPicture.h"
#include "capture/PortalRequest.h"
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

CaptureResult failure()
{
    return {CaptureResult::Status::failed, {}, {}};
}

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

CaptureResult captured(QImage image, double unit)
{
    if (image.isNull())
        return failure();
    Resolution::setUnit(image, unit);
    return {CaptureResult::Status::captured, std::move(image), {}};
}

// The unit of a part of the picture: that of the screen showing its middle, since a selection
// may reach over several.
double unitOf(const QRect& part, const ScreensInPicture& screens)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screens.area(screen).contains(part.center()))
            return screens.unit(screen);
    return screens.unit(QGuiApplication::primaryScreen());
}

// The primary screen's part of the portal's picture. When that is the whole picture, a PNG
// only gets its scale stated, which is much quicker at 5K than decoding and encoding it again.
CaptureResult primaryScreen(const QByteArray& contents)
{
    const QSize size = pictureSize(contents);
    const ScreensInPicture screens(size);
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect area = screens.area(primary);
    const double unit = screens.unit(primary);
    if (area.size() == size)
        if (const auto png = PngResolution::withResolution(contents, Resolution::dotsPerMetre(unit)))
            return {CaptureResult::Status::captured, {}, *png};
    if (area.isEmpty())
        return failure();
    return captured(decoded(contents).copy(area), unit);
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
    m_done = std::move(done);
    // Some backends (KDE Plasma 5.27) write the shot into the user's Pictures folder and fail
    // without it; a fresh account may not have it yet.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    const QVariantMap options {{QStringLiteral("interactive"), false}};
    PortalRequest::start(QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"),
                         {QString()}, options, timeoutMs(), [this, mode](const PortalRequest::Response& response) {
        // A request without a dialog has nothing the user could cancel: "cancelled" is the
        // backend's own failure, which the user must be told about.
        const QByteArray contents = response.status == PortalRequest::Response::Status::success
            ? takeFile(QUrl(response.results.value(QStringLiteral("uri")).toString()))
            : QByteArray();
        if (contents.isEmpty()) {
            finish(failure());
        } else if (mode == CaptureMode::mainDisplay) {
            finish(primaryScreen(contents));
        } else if (const QImage screen = decoded(contents); !screen.isNull()) {
            select(screen);
        } else {
            finish(failure());
        }
    });
}

void PortalBackend::select(const QImage& picture)
{
    const ScreensInPicture screens(picture.size());
    const auto placementOf = [&screens](QScreen* screen) {
        return ScreenOverlays::Placement{screens.area(screen), screens.unit(screen)};
    };
    // No client may list a Wayland desktop's windows: the one thing a click can pick is the
    // screen under it.
    const bool opened = m_overlays.open(
        picture, {}, placementOf,
        [this, picture, screens](const QRect& rect) { finish(captured(picture.copy(rect), unitOf(rect, screens))); },
        [this] { finish({CaptureResult::Status::cancelled, {}, {}}); });
    if (!opened) {
        finish(failure());
        return;
    }
    for (const auto& overlay : m_overlays.all()) {
        // The compositor puts a full-screen window on the output of the screen it was given.
        overlay->showFullScreen();
        overlay->requestActivate();
    }
}

void PortalBackend::finish(CaptureResult result)
{
    if (!m_done)
        return;
    m_overlays.hide();
    std::exchange(m_done, nullptr)(std::move(result));
}
