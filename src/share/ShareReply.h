#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reading what the link server sent back: the body as text, and the link in it.
namespace ShareReply {

// The body as trimmed UTF-8 text; empty when it is not UTF-8.
QString text(const QByteArray& body);

// The longest link taken; links are short by their nature, and a longer one is no link.
inline constexpr int maxLinkLength = 2048;

// The member "url" of a JSON object that is the whole text, when it is an http(s) address of
// at most `maxLinkLength` visible characters (no spaces, control or bidi characters); none for
// anything else, an empty link among them.
std::optional<QString> link(const QString& text);

}
