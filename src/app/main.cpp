#include "app/CommandLine.h"
#include "app/Logo.h"
#include "app/SelfTest.h"
#include "settings/SettingsWindow.h"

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
    const QStringList args = processArguments(argc, argv);

    // The self-test and the icon-set writer only draw into images: fonts need a Gui
    // application, but never a window or a display.
    if (const auto output = CommandLine::flagValue(args, CommandLine::renderTestFlag)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication drawingOnly(argc, argv);
        SelfTest::run(*output);
        return 0;
    }
    if (const auto folder = CommandLine::flagValue(args, CommandLine::makeIconsetFlag)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication drawingOnly(argc, argv);
        Logo::writeIconset(*folder);
        return 0;
    }

    if (!CommandLine::hasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    if (const auto folder = CommandLine::flagValue(args, CommandLine::snapshotSettingsFlag)) {
        // The pictures are the whole output; Qt's notes on what the platform cannot do (raise a
        // window without a display, say) are not for the user.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        SettingsWindowController::shared().snapshots(*folder);
        return 0;
    }

    // The application delegate is created here.
    return app.exec();
}
