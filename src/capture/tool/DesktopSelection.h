#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <optional>

// The one choice made over every screen's overlay: a drag may begin on one screen and end on
// another, and what is lit follows the pointer wherever it is. Everything is in pixels of the
// desktop's picture.
class DesktopSelection : public QObject {
    Q_OBJECT
public:
    // `picture` is the whole picture, `screens` the parts of it the screens show; `frames` the
    // windows a click picks, topmost first. A click on none of them takes the screen under it.
    DesktopSelection(const QRect& picture, const QList<QRect>& screens, const QList<QRect>& frames);

    // The part shown undimmed: the rectangle being dragged, or the window under the pointer.
    QRect marked() const { return m_marked; }
    // The screen whose overlay shows the size of what is marked.
    QRect labelScreen() const;

    void press(const QPoint& at);
    // `dragDistance`: how far, in picture pixels, the pointer must move before a press is a drag.
    void move(const QPoint& to, int dragDistance);
    void release(const QPoint& at);
    void cancel() { emit cancelled(); }

signals:
    void markedChanged(const QRect& before, const QRect& now);
    void selected(const QRect& rect);
    void cancelled();

private:
    QRect pickAt(const QPoint& at) const;
    // The pixels between a press and the pointer, the one under the pointer not included.
    QRect dragged(const QPoint& from, const QPoint& to) const;
    void mark(const QRect& rect);

    QRect m_picture;
    QList<QRect> m_screens;
    QList<QRect> m_frames;
    QRect m_marked;
    std::optional<QPoint> m_pressedAt;
    bool m_isDragging = false;
};
