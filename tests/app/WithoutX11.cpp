/*
 * Starts the running test executable again as a child process, filtered to the current test and
 * with both display variables removed; the marker added to its environment makes isThisRun() true
 * there.
 */
#include "WithoutX11.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
constexpr char marker[] = "TAVELIN_TEST_WITHOUT_X11";
}

bool WithoutX11::isThisRun()
{
    return qEnvironmentVariableIsSet(marker);
}

bool WithoutX11::currentTestPasses()
{
    // current_test_info() is null outside a running test, so this may be called only from within
    // one.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QStringLiteral("%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                     QString::fromUtf8(test->name()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(marker), QStringLiteral("1"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    // A child that cannot start or outlasts 60 seconds counts as not passed.
    if (!run.waitForFinished(60000))
        return false;
    // A filter that matched nothing passes too: the test must have run.
    return run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0
        && run.readAllStandardOutput().contains("[  PASSED  ] 1 test.");
}
