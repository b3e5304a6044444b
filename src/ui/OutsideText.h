#pragma once

#include <QString>

// Text that comes from outside the program (a server's answer, a file name, the system's words)
// is shown as plain text only and cut to what a person reads in one alert: a server can answer
// with a megabyte of markup, and laying that out would stall the interface.
namespace OutsideText {

inline constexpr qsizetype maxCharacters = 600;
inline constexpr qsizetype maxLines = 12;

// `text` as it is when short enough, else its beginning up to either limit, ended by "…".
QString readable(const QString& text);

}
