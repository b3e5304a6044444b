/*
 * Turns a capture failure into a warning box that stays open while the program goes on. The
 * failure picks one localized sentence, the box is built around it, and a denied permission adds a
 * button that calls ScreenshotPermission.
 */
#include "app/CaptureFailureAlert.h"

#include "capture/ScreenshotPermission.h"
#include "settings/Localization.h"

#include <QMessageBox>
#include <QPushButton>

namespace CaptureFailureAlert {
namespace {

S textOf(CaptureFailure failure)
{
    switch (failure) {
    case CaptureFailure::tool:
        return S::captureToolFailedText;
    case CaptureFailure::screenUnreadable:
        return S::captureScreenUnreadable;
    case CaptureFailure::portalRefused:
        return S::capturePortalRefused;
    case CaptureFailure::permissionDenied:
        return S::screenshotDenied;
    case CaptureFailure::noPortal:
        return S::captureNoPortal;
    case CaptureFailure::timedOut:
        return S::captureTimedOut;
    }
    // Reached by a value that matches no case above; it gets the tool's text, so the box is never
    // blank.
    return S::captureToolFailedText;
}

}

QMessageBox* show(CaptureFailure failure)
{
    auto* alert = new QMessageBox(QMessageBox::Warning, L(S::captureFailedTitle), L(textOf(failure)));
    alert->setObjectName(QStringLiteral("captureFailedAlert"));
    alert->setTextFormat(Qt::PlainText);
    // The box has no parent, so closing it is what frees it; a caller that keeps the returned
    // pointer must expect it to dangle afterwards.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Not a fault of the screenshot service: the user can have the desktop ask again.
    if (failure == CaptureFailure::permissionDenied) {
        QPushButton* askAgain = alert->addButton(L(S::askAgain), QMessageBox::AcceptRole);
        // Once a button has been added, QMessageBox no longer supplies its default OK, so the way
        // to dismiss the box has to be added too.
        alert->addButton(QMessageBox::Close);
        alert->setDefaultButton(askAgain);
        QObject::connect(askAgain, &QPushButton::clicked, alert, [] { ScreenshotPermission::askAgain(); });
    }
    alert->show();
    alert->raise();
    alert->activateWindow();
    return alert;
}

}
