#include "editor/CanvasView.h"

#include "annotate/Renderer.h"
#include "system/HugePages.h"
#include "settings/Localization.h"

#include <QApplication>
#include <QBackingStore>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

constexpr double padding = 16;
constexpr double smallestScale = 0.01;
constexpr double textSizePerUnit = 20;
constexpr int textFieldMinimumWidth = 160;
// Spare room beyond the typed text: the field is resized only after a character has gone in.
constexpr int textFieldGrowth = 24;

// QLineEdit keeps 2 pixels free on each side of its text, and the cursor takes one.
constexpr int lineEditInnerSpace = 2 * 2 + 1;

// The width `field` needs to show `text` without scrolling.
int fittedWidth(const QLineEdit& field, const QString& text)
{
    const QMargins margins = field.textMargins() + field.contentsMargins();
    return field.fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + lineEditInnerSpace;
}

// Grows with the unit but never falls below 10: unit 1 gives 10, unit 2 gives 14.
double pixelationBlock(double unit)
{
    return std::max(7 * unit, 10.0);
}

// Every repaint scales the image; one in a format the painter takes as it is costs no
// conversion each time.
QImage paintable(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

}

CanvasView::CanvasView(EditorDocument& document, const QImage& image, double unit, QWidget* parent)
    : QWidget(parent)
    , m_base(paintable(image))
    , m_unit(unit)
    , m_pixelated(m_base, pixelationBlock(unit))
    , m_picture(m_base, m_pixelated, unit)
    , m_document(document)
{
    // Clicks must not take the focus from an open text field before mousePressEvent has
    // seen it: a click while typing only ends the typing.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(L(S::canvasName));
    setAttribute(Qt::WA_OpaquePaintEvent);
    showTool();
    m_picture.setItems(m_document.items());
}

// The image is shrunk to fit but not enlarged past 1 / unit. A 2000 × 1000 image at unit 2 in an
// 832 × 632 widget has 800 × 600 points of room: the fitting scale is min(0.4, 0.6) = 0.4, below
// 1/2, and the origin is (16, 116).
CanvasView::Fit CanvasView::fit() const
{
    const QSizeF image = imageSize();
    const double available = std::max(0.0, width() - 2 * padding);
    const double availableHeight = std::max(0.0, height() - 2 * padding);
    const double fitting = std::min(available / image.width(), availableHeight / image.height());
    const double scale = std::max(smallestScale, std::min(1 / m_unit, fitting));
    return {scale, QPointF((width() - scale * image.width()) / 2, (height() - scale * image.height()) / 2)};
}

QPointF CanvasView::imagePoint(const QPointF& viewPoint) const
{
    const Fit f = fit();
    const QPointF point = (viewPoint - f.origin) / f.scale;
    // The upper bounds are the full width and height, not one less, so a dragged shape can reach
    // the far edges.
    return {std::clamp(point.x(), 0.0, imageSize().width()), std::clamp(point.y(), 0.0, imageSize().height())};
}

QTransform CanvasView::imageToView() const
{
    const Fit f = fit();
    // QTransform applies the last call first: a point is scaled, then moved. With scale 0.4 and
    // origin (16, 116), image point (100, 50) lands on (56, 136), and imagePoint leads back.
    return QTransform::fromTranslate(f.origin.x(), f.origin.y()).scale(f.scale, f.scale);
}

void CanvasView::setTool(Tool tool)
{
    m_document.setTool(tool);
    commitText();
    showTool();
}

void CanvasView::showTool()
{
    setCursor(m_document.tool() == Tool::text ? Qt::IBeamCursor : Qt::CrossCursor);
}

void CanvasView::add(const Annotation& annotation)
{
    m_document.add(annotation);
    showItems();
}

void CanvasView::apply(const QList<Annotation>& items)
{
    m_document.apply(items);
    showItems();
}

void CanvasView::undo()
{
    commitText();
    if (!m_document.undo()) {
        QApplication::beep();
        return;
    }
    showItems();
}

void CanvasView::showItems()
{
    m_picture.setItems(m_document.items());
    update();
}

std::optional<QImage> CanvasView::exportImage()
{
    commitText();
    return Renderer::exportImage(m_base, m_pixelated.mosaic(), m_document.items(), m_unit);
}

void CanvasView::paintEvent(QPaintEvent* event)
{
    if (!m_framePainted)
        populateBackBuffer();
    QPainter painter(this);
    // Costs nothing when size, ratio and transform are unchanged; otherwise it drops the kept
    // picture, which paint then draws again.
    m_picture.setView(size(), devicePixelRatioF(), imageToView());
    m_picture.paint(painter, event->rect(), m_draft);
    // Once the first frame is on the screen, not while it is on its way there.
    if (!std::exchange(m_framePainted, true))
        QTimer::singleShot(0, this, [this] { m_pixelated.prepareInBackground(); });
}

// The first frame writes every page of the window's new back buffer: mapped one by one on first
// touch, they cost the first frame more than drawing it; mapped at once on every core, far less.
void CanvasView::populateBackBuffer()
{
    QBackingStore* store = window()->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    // The cast below holds only for a backing store that is a QImage.
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto* buffer = static_cast<const QImage*>(device);
    HugePages::populate(buffer->constBits(), std::size_t(buffer->sizeInBytes()));
}

void CanvasView::setDraft(std::optional<Annotation> draft)
{
    // viewReach maps with the picture's stored transform, which after a resize stays out of date
    // until the next paint.
    m_picture.setView(size(), devicePixelRatioF(), imageToView());
    QRect changed;
    if (m_draft)
        changed = m_picture.viewReach(*m_draft);
    if (draft)
        changed |= m_picture.viewReach(*draft);
    m_draft = std::move(draft);
    // Covers both the place the old draft leaves and the one the new draft takes.
    update(changed);
}

std::optional<Annotation> CanvasView::draftTo(const QPointF& end) const
{
    // A tool that makes no mark by dragging leaves the draft as it is.
    const std::optional<Annotation> mark = markFor(m_document.tool(), {*m_dragStart, end, m_document.color(), m_unit});
    return mark ? mark : m_draft;
}

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_textField) {
        commitText();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPointF point = imagePoint(event->position());
    if (m_document.tool() == Tool::text)
        openTextField(point);
    else
        m_dragStart = point;
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragStart)
        return;
    setDraft(draftTo(imagePoint(event->position())));
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A click without a move has no draft and adds nothing. Adding and clearing only schedule
    // repaints, so no frame lacks the mark in between.
    if (m_draft && m_draft->isMeaningful())
        add(*m_draft);
    m_dragStart.reset();
    setDraft(std::nullopt);
}

void CanvasView::openTextField(const QPointF& at)
{
    const Fit f = fit();
    auto* field = new QLineEdit(this);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setWeight(QFont::Bold);
    font.setPixelSize(std::max(1, qRound(f.scale * textSizePerUnit * m_unit)));
    field->setFont(font);
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255, 255, 255, 191); border: none; color: %1; }")
                             .arg(m_document.color().name(QColor::HexArgb)));
    field->setPlaceholderText(L(S::textPlaceholder));
    field->setAccessibleName(title(Tool::text));
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &CanvasView::resizeTextFieldToText);
    connect(field, &QLineEdit::returnPressed, this, &CanvasView::commitText);

    const QPointF topLeft = f.origin + at * f.scale;
    field->setGeometry(qRound(topLeft.x()), qRound(topLeft.y()),
                       std::max(fittedWidth(*field, field->placeholderText()), textFieldMinimumWidth),
                       field->sizeHint().height());
    field->show();
    field->setFocus(Qt::OtherFocusReason);
    m_textField = field;
    m_textOrigin = at;
}

void CanvasView::resizeTextFieldToText()
{
    if (!m_textField)
        return;
    const QString shown = m_textField->text().isEmpty() ? m_textField->placeholderText() : m_textField->text();
    m_textField->resize(std::max(fittedWidth(*m_textField, shown) + textFieldGrowth, textFieldMinimumWidth),
                        m_textField->height());
}

bool CanvasView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_textField)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            commitText();
            // Swallowed, or the key would also move the focus on.
            return true;
        }
    }
    // Switching to another window keeps the text open, as the field still holds it.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            commitText();
    }
    return false;
}

void CanvasView::commitText()
{
    if (!m_textField)
        return;
    // Cleared first: hiding the field moves the focus, and that must find nothing to commit.
    QLineEdit* field = std::exchange(m_textField, nullptr);
    const QString text = field->text().trimmed();
    field->removeEventFilter(this);
    field->hide();
    field->deleteLater();
    if (!text.isEmpty())
        add(Annotation{Annotation::Text{text, m_textOrigin, m_document.color(), textSizePerUnit * m_unit}});
    setFocus(Qt::OtherFocusReason);
}
