#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

// The screenshots folder and the names of saved files.
namespace Storage {

// The folder from the settings, created with its parents when missing. A failure to create it
// is left for the caller's write to report.
QUrl folder();

// Where the next screenshot goes: "<filePrefix> yyyy-MM-dd HH.mm.ss.png" in the folder, local
// time. Creates the folder, nothing else; two calls in one second give the same name.
QUrl newFileURL();

// The file name for a screenshot taken at `when` (local time).
QString fileName(const QDateTime& when);

}
