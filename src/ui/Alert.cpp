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
    // The box gives its informative label no format of its own: it would guess from the text.
    if (auto* informative = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    return alert;
}

}
