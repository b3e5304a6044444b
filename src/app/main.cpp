#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/Logo.h"
#include "app/SelfTest.h"
#include "settingswindow/SettingsWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStringList>

namespace {

QStringList processArguments(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

}

int main(int argc, char** argv)
{
    // The program logs nothing: Qt's notes (a platform that cannot raise a window without a
    // display, a missing runtime folder) are not for the user.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const CommandLine::Arguments args = CommandLine::parse(processArguments(argc, argv));

    // The self-test and the icon-set writer only draw into images: fonts need a Gui
    // application, but never a window or a display.
    if (const auto& output = args.renderTestOutput) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication drawingOnly(argc, argv);
        SelfTest::run(*output);
        return 0;
    }
    if (const auto& folder = args.iconsetFolder) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication drawingOnly(argc, argv);
        return Logo::writeIconset(*folder).ok() ? 0 : 1;
    }

    if (!CommandLine::hasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    if (const auto& folder = args.settingsSnapshots) {
        return SettingsWindowController::shared().snapshots(*folder).ok() ? 0 : 1;
    }

    AppDelegate delegate;
    // Launching finishes inside the event loop, as every later action does.
    QMetaObject::invokeMethod(&delegate, [&delegate, &args] { delegate.applicationDidFinishLaunching(args); },
                              Qt::QueuedConnection);
    return app.exec();
}
