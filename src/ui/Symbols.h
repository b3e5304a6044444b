#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The program's own small line icons, looked up by the symbol names the interface uses
// ("arrow.up.right", "link", "camera.viewfinder", …). They are drawn as vectors at whatever
// size they are shown, in the palette's text colour for the icon's mode.
namespace Symbols {

// The icon of `name`; an empty icon for a name that has no drawing.
QIcon icon(const QString& name);

// Every name that has a drawing.
QStringList names();

}
