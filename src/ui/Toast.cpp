#include "ui/Toast.h"

#include "system/CurrentDesktop.h"
#include "system/WaylandDisplay.h"
#include "ui/BottomLayerPicture.h"
#include "ui/DesktopNotice.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace Toast {
namespace {

constexpr int maxWidth = 460;
constexpr int sideMargin = 16;
constexpr int verticalMargin = 12;
constexpr int lineSpacing = 2;
constexpr double cornerRadius = 12;
constexpr int distanceAboveBottom = 80;

QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, double opacity,
              Qt::TextElideMode elide)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    // The text may take 460 - 2 × 16 = 428 pixels; longer text is elided here, so the labels never
    // push the panel past maxWidth.
    const int textWidth = maxWidth - 2 * sideMargin;
    auto* label = new QLabel(QFontMetrics(font).elidedText(text, elide, textWidth));
    label->setFont(font);
    // Set explicitly because QLabel would otherwise detect rich text and interpret markup in the
    // text.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, float(opacity)));
    label->setPalette(palette);
    return label;
}

class Panel : public QWidget {
    Q_OBJECT
public:
    Panel(const QString& title, const QString& detail)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                               | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("Toast"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);

        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(sideMargin, verticalMargin, sideMargin, verticalMargin);
        stack->setSpacing(lineSpacing);
        // A title cannot wrap either; it keeps its beginning.
        stack->addWidget(label(title, 14, QFont::DemiBold, 1.0, Qt::ElideRight));
        // The detail loses its middle instead, so both its beginning and its end stay readable.
        stack->addWidget(label(detail, 12, QFont::Normal, 0.8, Qt::ElideMiddle));
        setFixedSize(sizeHint());
        // Without a compositor a translucent window shows black where it is transparent: the
        // mask keeps the corners round there too.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }

    // On the desktop's top layer where the compositor offers one (a Wayland client cannot place
    // a window, and a window would take the focus); else, on X11, as a window of its own.
    // False when neither can be.
    [[nodiscard]] bool showNear(int distanceAboveBottom)
    {
        if (WaylandDisplay::isNamed()) {
            // Plasma's panels (5.27) are no layer surfaces: KWin keeps their space clear of
            // windows alone, and a layer surface at the bottom sits on them. Plasma's own
            // notifications keep clear of its panels.
            if (CurrentDesktop::isPlasma())
                return false;
            m_layer = BottomLayerPicture::create();
            if (m_layer && m_layer->show(picture(), distanceAboveBottom))
                return true;
            m_layer.reset();
            return false;
        }
        placeOnPrimaryScreen(distanceAboveBottom);
        show();
        return true;
    }

    void takeOff()
    {
        m_layer.reset();
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 1-pixel pen is centred on its path; the half-pixel inset keeps the whole stroke inside
        // the widget.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(QColor(255, 255, 255, 38), 1));
        painter.setBrush(QColor(28, 28, 30, 224));
        painter.drawRoundedRect(bounds, cornerRadius, cornerRadius);
    }

private:
    // Drawn for the finest screen; the compositor scales it down on others.
    QImage picture()
    {
        qreal ratio = 1;
        for (const QScreen* screen : QGuiApplication::screens())
            ratio = std::max(ratio, screen->devicePixelRatio());
        // Rounded up because BottomLayerPicture needs a whole-number ratio: a finest screen at
        // 1.25 gives a picture at 2.
        const qreal scale = std::ceil(ratio);
        QImage image(size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        // On this path the panel has not been shown, so its layout is run by hand; otherwise the
        // labels would not yet have their places in the picture.
        layout()->activate();
        // DrawChildren without DrawWindowBackground leaves the area outside the rounded corners
        // transparent; paintEvent() still draws the panel.
        render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    void placeOnPrimaryScreen(int distanceAboveBottom)
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        // Centred across, measured up from the bottom of the available area: in 1920 × 1040 at the
        // origin, a 300 × 60 panel goes to x 810, y 1040 - 80 - 60 = 900.
        move(qRound(area.x() + area.width() * 0.5 - width() * 0.5),
             area.y() + area.height() - distanceAboveBottom - height());
    }

    std::unique_ptr<BottomLayerPicture> m_layer;
};

// A QPointer becomes null when its panel is deleted, so it cannot dangle.
QPointer<Panel> current;

}

void show(const QString& title, const QString& detail, std::chrono::milliseconds lifetime)
{
    if (current) {
        current->takeOff();
        current->deleteLater();
    }
    auto* panel = new Panel(title, detail);
    if (!panel->showNear(distanceAboveBottom)) {
        delete panel;
        DesktopNotice::show(title, detail, lifetime);
        return;
    }
    current = panel;
    // Bound to the panel: a replaced panel is deleted and its timer goes with it.
    QTimer::singleShot(lifetime, panel, [panel] {
        if (current != panel)
            return;
        panel->takeOff();
        panel->deleteLater();
        current = nullptr;
    });
}

}

#include "Toast.moc"
