#include "DesktopSelection.h"

DesktopSelection::DesktopSelection(const QRect& picture, const QList<QRect>& screens, const QList<QRect>& frames)
    : m_picture(picture)
    , m_screens(screens)
    , m_frames(frames)
{
}

QRect DesktopSelection::labelScreen() const
{
    // Below the marked part where a screen shows its bottom-left corner; else wherever a
    // corner is shown; else on the first screen that shows any of it.
    for (const QPoint corner : {m_marked.bottomLeft(), m_marked.topLeft(), m_marked.bottomRight(), m_marked.topRight()})
        for (const QRect& screen : m_screens)
            if (screen.contains(corner))
                return screen;
    for (const QRect& screen : m_screens)
        if (screen.intersects(m_marked))
            return screen;
    return {};
}

QRect DesktopSelection::pickAt(const QPoint& at) const
{
    for (const QRect& frame : m_frames)
        if (frame.contains(at))
            return frame & m_picture;
    // Bare wallpaper: the screen it is on.
    for (const QRect& screen : m_screens)
        if (screen.contains(at))
            return screen;
    return {};
}

QRect DesktopSelection::dragged(const QPoint& from, const QPoint& to) const
{
    return QRect(QPoint(qMin(from.x(), to.x()), qMin(from.y(), to.y())),
                 QPoint(qMax(from.x(), to.x()) - 1, qMax(from.y(), to.y()) - 1))
        & m_picture;
}

void DesktopSelection::mark(const QRect& rect)
{
    if (rect == m_marked)
        return;
    emit markedChanged(std::exchange(m_marked, rect), rect);
}

void DesktopSelection::press(const QPoint& at)
{
    m_pressedAt = at;
    m_isDragging = false;
}

void DesktopSelection::move(const QPoint& to, int dragDistance)
{
    if (!m_pressedAt) {
        mark(pickAt(to));
        return;
    }
    if (!m_isDragging && (to - *m_pressedAt).manhattanLength() < dragDistance)
        return;
    m_isDragging = true;
    mark(dragged(*m_pressedAt, to));
}

void DesktopSelection::release(const QPoint& at)
{
    if (!m_pressedAt)
        return;
    const QPoint pressedAt = *std::exchange(m_pressedAt, std::nullopt);
    if (!std::exchange(m_isDragging, false)) {
        if (const QRect picked = pickAt(pressedAt); !picked.isEmpty())
            emit selected(picked);
        return;
    }
    // The release point ends the drag even when no move reported it.
    mark(dragged(pressedAt, at));
    if (!m_marked.isEmpty())
        emit selected(m_marked);
}
