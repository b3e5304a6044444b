#pragma once

#include "annotate/Annotation.h"
#include "annotate/Tool.h"
#include "editor/CanvasPicture.h"
#include "editor/PixelatedCopy.h"

#include <QImage>
#include <QList>
#include <QWidget>
#include <optional>

class QLineEdit;

// The drawing surface of an editor: the screenshot fitted on a dark background, mouse drags
// turned into annotations with the current tool and colour, a text field while a text is typed,
// and the committed annotations with their undo history.
class CanvasView : public QWidget {
    Q_OBJECT
public:
    CanvasView(const QImage& image, double unit, QWidget* parent = nullptr);

    // Image pixels to view points: view = origin + image × scale.
    struct Fit {
        double scale = 0;
        QPointF origin;
    };
    Fit fit() const;
    // The image pixel under a view point, clamped to the image.
    QPointF imagePoint(const QPointF& viewPoint) const;

    Tool tool() const { return m_tool; }
    // Commits a text being typed.
    void setTool(Tool tool);
    QColor color() const { return m_color; }
    // Only the next annotation takes it; an open text field keeps its look until committed.
    void setColor(const QColor& color) { m_color = color; }

    const QList<Annotation>& items() const { return m_items; }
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
    void replaceItems(const QList<Annotation>& items);
    void setDraft(std::optional<Annotation> draft);
    std::optional<Annotation> draftTo(const QPointF& point) const;
    void openTextField(const QPointF& at);
    void resizeTextFieldToText();

    const QImage m_base;
    const double m_unit;
    PixelatedCopy m_pixelated;
    bool m_framePainted = false;
    CanvasPicture m_picture;

    QList<Annotation> m_items;
    QList<QList<Annotation>> m_history; // earlier values of m_items, oldest first
    std::optional<Annotation> m_draft;
    std::optional<QPointF> m_dragStart;
    QLineEdit* m_textField = nullptr;
    QPointF m_textOrigin;
    Tool m_tool = Tool::arrow;
    QColor m_color;
};
