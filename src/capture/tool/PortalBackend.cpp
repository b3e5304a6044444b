#include "PortalBackend.h"

#include "ScreenScale.h"
#include "capture/PortalRequest.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QUrl>

namespace {

constexpr int defaultTimeoutMs = 60000;

// The portal's picture, with its file removed once read: it is ours to clean up, and some
// backends write every shot to the same fixed file.
QImage takeFile(const QUrl& uri)
{
    if (!uri.isLocalFile())
        return {};
    const QString path = uri.toLocalFile();
    QImageReader reader(path);
    QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    QFile::remove(path);
    return image;
}

CaptureResult failure()
{
    return {CaptureResult::Status::failed, {}};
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
            finish({CaptureResult::Status::cancelled, {}});
            return;
        }
        const QImage screen = response.status == PortalRequest::Response::Status::success
            ? takeFile(QUrl(response.results.value(QStringLiteral("uri")).toString()))
            : QImage();
        if (screen.isNull())
            finish(failure());
        else if (mode == CaptureMode::interactive)
            select(screen);
        else
            finish({CaptureResult::Status::captured, ScreenScale::applied(screen, QGuiApplication::primaryScreen())});
    });
}

void PortalBackend::select(const QImage& screen)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    // No client may list a Wayland desktop's windows: the one thing a click can pick is the
    // whole screen.
    m_overlay = std::make_unique<SelectionOverlay>(primary, screen, screen.rect(), QList<QRect> {screen.rect()});
    QObject::connect(m_overlay.get(), &SelectionOverlay::selected, m_overlay.get(), [this, screen, primary](const QRect& rect) {
        finish({CaptureResult::Status::captured, ScreenScale::applied(screen.copy(rect), primary)});
    });
    QObject::connect(m_overlay.get(), &SelectionOverlay::cancelled, m_overlay.get(),
                     [this] { finish({CaptureResult::Status::cancelled, {}}); });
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
