#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Every alert of the program. Its texts often carry outside text (a server's answer, the
// system's reason for a failed write), so both are shown literally, never as markup, and cut
// by OutsideText::readable.
namespace Alert {

// A new alert titled "Tavelin" with one OK button; the caller shows it (open() or exec()).
QMessageBox* create(QMessageBox::Icon icon, const QString& text, const QString& informativeText = QString(),
                    QWidget* parent = nullptr);

}
