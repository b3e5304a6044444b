#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reading what the link server sent back: the body as text, and the link in it.
namespace ShareReply {

// The body as trimmed UTF-8 text; empty when it is not UTF-8.
QString text(const QByteArray& body);

// The member "url" of a JSON object that is the whole text, when it is a string; none for
// anything else.
std::optional<QString> link(const QString& text);

}
