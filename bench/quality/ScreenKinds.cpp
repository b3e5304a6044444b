/*
 * Holds the fixed table that pairs each screen's name and logical size with the function that
 * draws it. A drawing function declared in Kinds can be reached through the table only once it has
 * a row here.
 */
#include "quality/ScreenKinds.h"

const QList<ScreenKind>& screenKinds()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<ScreenKind> kinds = {
        {"chat", 1280, 800, false, Kinds::chat},
        {"mail", 1440, 900, false, Kinds::mail},
        {"notifications", 1440, 900, false, Kinds::notifications},
        {"terminal", 1280, 800, true, Kinds::terminal},
        {"code-editor", 1440, 900, true, Kinds::codeEditor},
        {"spreadsheet", 1440, 900, false, Kinds::spreadsheet},
        {"invoice", 1440, 900, false, Kinds::invoice},
        {"contacts-table", 1440, 900, false, Kinds::contactsTable},
        {"checkout", 1440, 900, false, Kinds::checkout},
        {"banking", 1440, 900, false, Kinds::banking},
        {"settings", 1280, 800, false, Kinds::settings},
        {"grey-on-grey", 1440, 900, false, Kinds::greyOnGrey},
        {"badges", 1440, 900, false, Kinds::badges},
    };
    return kinds;
}
