#pragma once

#include "capture/CaptureFailure.h"

class QMessageBox;

// Tells the user that a capture they asked for failed, and why, since they pressed a key and
// would otherwise see nothing. A denial the desktop remembers comes with "Ask again", its
// default button, which makes the desktop forget it.
namespace CaptureFailureAlert {

// The alert, shown; it deletes itself when closed.
QMessageBox* show(CaptureFailure failure);

}
