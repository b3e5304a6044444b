#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Files that end before their image does. Qt's readers of some formats fill what is missing
// with grey or black and call the image read; these find such files from their own structure.
namespace CutShort {

// True for a JPEG without the end-of-image marker after its first scan, for an XBM with fewer
// values than its width and height need, and for an icon file (ICNS) with a block or a listed
// block longer than what is left of the file. `format` is Qt's name of the file's format;
// other formats are left to their readers, which refuse a file that ends early.
bool isCutShort(const QByteArray& format, QByteArrayView file);

}
