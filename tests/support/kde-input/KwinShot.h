#pragma once

#include <QImage>

// KWin's own picture of the whole desktop at its device pixels (org.kde.KWin.ScreenShot2),
// which KWin gives a client whose .desktop file asks for it.
namespace KwinShot {

QImage workspace();

}
