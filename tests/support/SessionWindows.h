#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// A window as a test desktop's probe lists it.
struct SessionWindow {
    QString appId;
    QString title;
    QRect frame;
    bool focused = false;
    QString kind; // "dock" (a panel), "notification", or empty for an ordinary window
};

// The windows of a JSON array of {"title", "app_id", "frame": [x, y, w, h], "focus", "kind"}
// (a probe that knows no kinds leaves "kind" out).
QList<SessionWindow> windowsFromJson(const QByteArray& json);
// The first of `windows` with `appId` (and `title`, when given).
std::optional<SessionWindow> findWindow(const QList<SessionWindow>& windows, const QString& appId,
                                        const QString& title = {});
