#include "PortalBackend.h"

#include "PngResolution.h"
#include "capture/PortalRequest.h"
#include "io/Resolution.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace {

constexpr int defaultTimeoutMs = 60000;

qreal screenUnit(const QScreen* screen)
{
    return screen ? screen->devicePixelRatio() : 1.0;
}

// The picture with the resolution of `screen`'s scale.
QImage atScreenScale(QImage image, const QScreen* screen)
{
    Resolution::setUnit(image, screenUnit(screen));
    return image;
}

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

// The whole screen as the portal gave it: a PNG only gets its scale stated, which is much
// quicker at 5K than decoding and encoding it again.
CaptureResult wholeScreen(const QByteArray& contents)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (const auto png = PngResolution::withResolution(contents, Resolution::dotsPerMetre(screenUnit(screen))))
        return {CaptureResult::Status::captured, {}, *png};
    const QImage image = decoded(contents);
    if (image.isNull())
        return failure();
    return {CaptureResult::Status::captured, atScreenScale(image, screen), {}};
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
    const QVariantMap options {{QStringLiteral("interactive"), false}};
    PortalRequest::start(QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"),
                         {QString()}, options, timeoutMs(), [this, mode](const PortalRequest::Response& response) {
        if (response.status == PortalRequest::Response::Status::cancelled) {
            finish({CaptureResult::Status::cancelled, {}, {}});
            return;
        }
        const QByteArray contents = response.status == PortalRequest::Response::Status::success
            ? takeFile(QUrl(response.results.value(QStringLiteral("uri")).toString()))
            : QByteArray();
        if (contents.isEmpty()) {
            finish(failure());
        } else if (mode == CaptureMode::mainDisplay) {
            finish(wholeScreen(contents));
        } else if (const QImage screen = decoded(contents); !screen.isNull()) {
            select(screen);
        } else {
            finish(failure());
        }
    });
}

void PortalBackend::select(const QImage& screen)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    // No client may list a Wayland desktop's windows: the one thing a click can pick is the
    // whole screen.
    m_overlay = std::make_unique<SelectionOverlay>(primary, screen, screen.rect(), QList<QRect> {screen.rect()});
    QObject::connect(m_overlay.get(), &SelectionOverlay::selected, m_overlay.get(), [this, screen, primary](const QRect& rect) {
        finish({CaptureResult::Status::captured, atScreenScale(screen.copy(rect), primary), {}});
    });
    QObject::connect(m_overlay.get(), &SelectionOverlay::cancelled, m_overlay.get(),
                     [this] { finish({CaptureResult::Status::cancelled, {}, {}}); });
    m_overlay->showFullScreen();
    m_overlay->requestActivate();
}

void PortalBackend::finish(CaptureResult result)
{
    if (!m_done)
        return;
    if (m_overlay)
        m_overlay->hide();
    std::exchange(m_done, nullptr)(std::move(result));
}
