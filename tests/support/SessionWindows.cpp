/*
 * Turns a probe's JSON list into window records and looks one up in them.
 */
#include "SessionWindows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QList<SessionWindow> windowsFromJson(const QByteArray& json)
{
    QList<SessionWindow> windows;
    // Unreadable JSON parses to an empty array and so gives an empty list, not an error.
    for (const QJsonValue value : QJsonDocument::fromJson(json).array()) {
        const QJsonObject window = value.toObject();
        const QJsonArray frame = window.value("frame").toArray();
        // Missing fields become empty strings, false or zero coordinates.
        windows.append({window.value("app_id").toString(), window.value("title").toString(),
                        QRect(frame.at(0).toInt(), frame.at(1).toInt(), frame.at(2).toInt(), frame.at(3).toInt()),
                        window.value("focus").toBool(), window.value("kind").toString()});
    }
    return windows;
}

std::optional<SessionWindow> findWindow(const QList<SessionWindow>& windows, const QString& appId, const QString& title)
{
    // An empty title matches any title, so an untitled window cannot be asked for as such.
    for (const SessionWindow& window : windows)
        if (window.appId == appId && (title.isEmpty() || window.title == title))
            return window;
    return std::nullopt;
}
