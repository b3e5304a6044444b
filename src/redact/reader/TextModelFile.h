#pragma once

#include <QString>

// Where the text detector's model is: the file named by TAVELIN_TEXT_MODEL when set, else the
// one installed with the program's data (share/tavelin), else the one the configure step put
// into the build tree. Empty when none exists; nothing is ever downloaded.
namespace TextModelFile {

QString path();

}
