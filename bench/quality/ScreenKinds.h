#pragma once

#include "quality/Content.h"
#include "quality/ScreenCanvas.h"
#include "quality/ScreenParts.h"

#include <QList>
#include <QString>

// One kind of realistic screen, drawn in logical pixels on a canvas of its size.
struct ScreenKind {
    QString name;
    int width;
    int height;
    bool monospace; // its main text is set in the monospace family
    void (*draw)(ScreenCanvas&, Content&, const Look&);
};

const QList<ScreenKind>& screenKinds();

namespace Kinds {
void chat(ScreenCanvas&, Content&, const Look&);
void mail(ScreenCanvas&, Content&, const Look&);
void notifications(ScreenCanvas&, Content&, const Look&);
void terminal(ScreenCanvas&, Content&, const Look&);
void codeEditor(ScreenCanvas&, Content&, const Look&);
void spreadsheet(ScreenCanvas&, Content&, const Look&);
void invoice(ScreenCanvas&, Content&, const Look&);
void contactsTable(ScreenCanvas&, Content&, const Look&);
void checkout(ScreenCanvas&, Content&, const Look&);
void banking(ScreenCanvas&, Content&, const Look&);
void settings(ScreenCanvas&, Content&, const Look&);
void greyOnGrey(ScreenCanvas&, Content&, const Look&);
void badges(ScreenCanvas&, Content&, const Look&);
}
