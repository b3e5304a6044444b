#pragma once

#include <QString>

// Files the program needs beside itself: found where installing puts them, relative to the
// running program, else where the build made them.
namespace ProgramFile {

// `installed` relative to the running program's folder if it is a file there, else
// `buildTree` if that is a file (empty for none), else empty.
QString find(const QString& installed, const QString& buildTree);

}
