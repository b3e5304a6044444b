#pragma once

#include <QSettings>

// The settings file: Qt's INI layout, read without Qt's decoding of "@Variant(…)" values. That
// decoding trusts the counts in the data, and a damaged or hand-edited file claiming a list of
// billions would take all memory at the first read, every start. Here such a value is read
// only when it is a URL, the one kind this program stores; any other is left out.
namespace SettingsFile {

// The format to give QSettings: files named "….conf", as Qt's own INI files on Linux.
QSettings::Format format();

}
