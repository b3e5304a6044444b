#pragma once

class QAbstractButton;

namespace KeyboardClick {

// Return and Enter click `button` as Space does. Qt's buttons outside dialogs take Space only,
// and a keyboard user expects either key to act.
void onReturn(QAbstractButton& button);

}
