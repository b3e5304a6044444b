#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/Logo.h"
#include "app/SelfTest.h"
#include "app/SingleInstance.h"
#include "settings/QtTranslations.h"
#include "io/WriteResult.h"
#include "settingswindow/SettingsWindow.h"
#include "ui/Accessibility.h"
#include "ui/RasterPlatform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

// The program logs nothing: Qt's notes (a platform that cannot raise a window without a
// display, a missing runtime folder) are not for the user.
void silent(QtMsgType, const QMessageLogContext&, const QString&) {}

// A batch mode that could not write all its files says where and why, and fails.
int batchStatus(const WriteResult& result, const QString& folder)
{
    if (result.ok())
        return 0;
    std::fprintf(stderr, "tavelin: could not write into %s: %s\n", folder.toLocal8Bit().constData(),
                 result.reason().toLocal8Bit().constData());
    return 1;
}

QStringList processArguments(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << CommandLine::argumentText(QByteArray(argv[i]));
    return args;
}

}

int main(int argc, char** argv)
{
    qInstallMessageHandler(silent);
    const CommandLine::Arguments args = CommandLine::parse(processArguments(argc, argv));
    if (args.showHelp) {
        std::fputs(CommandLine::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (args.showVersion) {
        std::fputs("tavelin " TAVELIN_VERSION "\n", stdout);
        return 0;
    }

    // The self-test and the icon-set writer only draw into images: fonts need a Gui
    // application, but never a window or a display.
    if (const auto& output = args.renderTestOutput) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication drawingOnly(argc, argv);
        return SelfTest::run(*output);
    }
    if (const auto& folder = args.iconsetFolder) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication drawingOnly(argc, argv);
        return batchStatus(Logo::writeIconset(*folder), *folder);
    }

    // The settings pictures need widgets, but no more than the offscreen platform gives.
    if (const auto& folder = args.settingsSnapshots) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication offscreen(argc, argv);
        QtTranslations::follow();
        return batchStatus(SettingsWindowController::shared().snapshots(*folder), *folder);
    }

    if (!CommandLine::hasDisplay()) {
        std::fputs("tavelin: no display to show the program on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                   stderr);
        return 1;
    }
    // A running program takes the request before this one builds anything on the display.
    if (SingleInstance::handOver(CommandLine::trayRequests(args)))
        return 0;
    RasterPlatform::chooseForFramedWindows();
    // Qt ends the process when it cannot reach the display; its own words say why.
    qInstallMessageHandler(CommandLine::reportPlatformFailure);
    // The Wayland app id: desktops find the program's name and icon by its desktop file.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tavelin.Tavelin"));
    QApplication app(argc, argv);
    qInstallMessageHandler(silent);
    Accessibility::install();
    app.setQuitOnLastWindowClosed(false);
    QtTranslations::follow();

    SingleInstance instance;
    if (instance.claim(CommandLine::trayRequests(args)) == SingleInstance::Role::handedOver)
        return 0;
    AppDelegate delegate;
    QObject::connect(&instance, &SingleInstance::argumentsArrived, &delegate,
                     [&delegate](const QStringList& requests) { delegate.handleArguments(CommandLine::parse(requests)); });
    // Launching finishes inside the event loop, as every later action does.
    QMetaObject::invokeMethod(&delegate, [&delegate, &args] { delegate.applicationDidFinishLaunching(args); },
                              Qt::QueuedConnection);
    return app.exec();
}
