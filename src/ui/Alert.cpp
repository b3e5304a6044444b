#include "ui/Alert.h"

#include "ui/OutsideText.h"

#include <QLabel>

namespace Alert {

QMessageBox* create(QMessageBox::Icon icon, const QString& text, const QString& informativeText, QWidget* parent)
{
    auto* alert = new QMessageBox(icon, QStringLiteral("Tavelin"), QString(), QMessageBox::Ok, parent);
    alert->setTextFormat(Qt::PlainText);
    alert->setText(OutsideText::readable(text));
    alert->setInformativeText(OutsideText::readable(informativeText));
    // The box gives its informative label no format of its own (it would guess from the text),
    // and lets both labels open links through the desktop.
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        if (auto* label = alert->findChild<QLabel*>(QLatin1String(name))) {
            label->setTextFormat(Qt::PlainText);
            label->setOpenExternalLinks(false);
        }
    }
    return alert;
}

}
