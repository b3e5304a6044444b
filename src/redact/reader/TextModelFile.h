#pragma once

#include <QString>

// Where the text detector's model is: the file named by TAVELIN_TEXT_MODEL when set, else the
// one installed beside the program's data (../share/tavelin from the program), else the one the
// setup converted into the build tree. Empty when none exists; nothing is ever downloaded.
namespace TextModelFile {

QString path();

}
