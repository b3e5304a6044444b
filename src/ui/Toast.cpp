#include "ui/Toast.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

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
    const int textWidth = maxWidth - 2 * sideMargin;
    auto* label = new QLabel(QFontMetrics(font).elidedText(text, elide, textWidth));
    label->setFont(font);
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
        stack->addWidget(label(detail, 12, QFont::Normal, 0.8, Qt::ElideMiddle));
        setFixedSize(sizeHint());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(QColor(255, 255, 255, 38), 1));
        painter.setBrush(QColor(28, 28, 30, 224));
        painter.drawRoundedRect(bounds, cornerRadius, cornerRadius);
    }
};

QPointer<Panel> current;

void placeOnPrimaryScreen(QWidget& panel)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    panel.move(qRound(area.x() + area.width() * 0.5 - panel.width() * 0.5),
               area.y() + area.height() - distanceAboveBottom - panel.height());
}

}

void show(const QString& title, const QString& detail, std::chrono::milliseconds lifetime)
{
    if (current) {
        current->hide();
        current->deleteLater();
    }
    auto* panel = new Panel(title, detail);
    placeOnPrimaryScreen(*panel);
    panel->show();
    current = panel;
    // Bound to the panel: a replaced panel is deleted and its timer goes with it.
    QTimer::singleShot(lifetime, panel, [panel] {
        if (current != panel)
            return;
        panel->hide();
        panel->deleteLater();
        current = nullptr;
    });
}

}

#include "Toast.moc"
