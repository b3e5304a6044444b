#pragma once

#include <QDateTime>
#include <QString>
#include <QByteArray>
#include <QUrl>
#include <variant>

// The screenshots folder and the names of saved files.
namespace Storage {

// The folder from the settings, created with its parents when missing. A failure to create it
// is left for the caller's write to report.
QUrl folder();

// Writes a screenshot's PNG into the folder as "<filePrefix> yyyy-MM-dd HH.mm.ss.png" (local
// time), creating the folder. When that name is taken (two saves in one second) it becomes
// "… HH.mm.ss 2.png", "… 3.png" and so on: nothing is ever replaced. The file written, or
// the system's reason for the failure.
[[nodiscard]] std::variant<QUrl, QString> saveNew(const QByteArray& png);

// The file name for a screenshot taken at `when` (local time); `copy` 2 and above is appended
// for the second and later screenshots of one second.
QString fileName(const QDateTime& when, int copy = 1);

}
