#pragma once

#include "annotate/Annotation.h"
#include "annotate/Tool.h"
#include "editor/CanvasPicture.h"
#include "editor/EditorDocument.h"
#include "editor/PixelatedCopy.h"

#include <QImage>
#include <QList>
#include <QWidget>
#include <optional>

class QLineEdit;

// The drawing surface of an editor: the screenshot fitted on a dark background with the marks of
// its document, mouse drags turned into marks with the document's tool and colour, and a text
// field while a text is typed. Every change to the marks goes through it, so that what it shows
// is the document.
class CanvasView : public QWidget {
    Q_OBJECT
public:
    // `document` must outlive the canvas.
    CanvasView(EditorDocument& document, const QImage& image, double unit, QWidget* parent = nullptr);

    // Image pixels to view points: view = origin + image × scale.
    struct Fit {
        double scale = 0;
        QPointF origin;
    };
    Fit fit() const;
    // The image pixel under a view point, clamped to the image.
    QPointF imagePoint(const QPointF& viewPoint) const;

    // Commits a text being typed. A new colour needs no canvas: only the next mark takes it, and
    // an open text field keeps its look until committed.
    void setTool(Tool tool);

    const std::optional<Annotation>& draft() const { return m_draft; }
    const QImage& base() const { return m_base; }
    double unit() const { return m_unit; }
    QSizeF imageSize() const { return m_base.size(); }
    bool isEditingText() const { return m_textField != nullptr; }

    // Each is one undo step.
    void add(const Annotation& annotation);
    void apply(const QList<Annotation>& items);
    // Commits a text being typed first; beeps when there is nothing to undo.
    void undo();
    // The image with its annotations at full size, a text being typed included; none when no
    // bitmap could be made.
    std::optional<QImage> exportImage();
    void commitText();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void populateBackBuffer();
    QTransform imageToView() const;
    void showItems();
    void showTool();
    void setDraft(std::optional<Annotation> draft);
    std::optional<Annotation> draftTo(const QPointF& point) const;
    void openTextField(const QPointF& at);
    void resizeTextFieldToText();

    const QImage m_base;
    const double m_unit;
    PixelatedCopy m_pixelated;
    bool m_framePainted = false;
    CanvasPicture m_picture;

    EditorDocument& m_document;
    std::optional<Annotation> m_draft;
    std::optional<QPointF> m_dragStart;
    QLineEdit* m_textField = nullptr;
    QPointF m_textOrigin;
};
