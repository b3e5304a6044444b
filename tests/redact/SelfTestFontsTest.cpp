#include "settings/Localization.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString detectionPrefix = QStringLiteral("Авто-розмиття знайшло фрагментів: ");

// A fontconfig set-up in `folder` that makes `family` the default sans font.
QString fontsWithDefaultSans(const QString& folder, const QString& family)
{
    const QString path = QDir(folder).filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The system file is included so that installed fonts are still found, and ignore_missing lets
    // the set-up load where there is none. The strong binding puts %1 ahead of the system's own
    // choice.
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                              "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                              "  <alias binding=\"strong\"><family>sans-serif</family><prefer><family>%1</family></prefer></alias>\n"
                              "</fontconfig>\n")
                   .arg(family)
                   .toUtf8());
    return path;
}

struct Outcome {
    // Stays -1 when the process gives no result in time, so a timeout can't pass for success.
    int exitCode = -1;
    QStringList lines;
};

// Runs "--render-test" with `family` as the default sans font and `environment` added.
Outcome renderTest(const QString& family, const QStringList& environment = {})
{
    // Also the working directory, so the relative name sample.png resolves inside it and the
    // folder goes away on return.
    QTemporaryDir folder;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // The child must not inherit the desktop or platform plugin of whoever runs the tests.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        variables.remove(QString::fromLatin1(name));
    variables.insert(QStringLiteral("FONTCONFIG_FILE"), fontsWithDefaultSans(folder.path(), family));
    // Splits at the first '=' only: "A=b=c" sets A to "b=c". Applied last, so a setting can
    // replace one made above.
    for (const QString& setting : environment)
        variables.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    QProcess tavelin;
    tavelin.setProcessEnvironment(variables);
    tavelin.setWorkingDirectory(folder.path());
    tavelin.start(QStringLiteral(TAVELIN_BINARY_DIR "/tavelin"), {QStringLiteral("--render-test"), QStringLiteral("sample.png")});
    Outcome run;
    // False after two minutes, and also when the program could not be started; the Outcome then
    // has no lines.
    if (!tavelin.waitForFinished(120000))
        return run;
    run.exitCode = tavelin.exitCode();
    // Dropping empty parts removes the piece after the final newline, so two printed lines count
    // as two.
    run.lines = QString::fromUtf8(tavelin.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// The account number, the e-mail, the amount and the phone, whichever font the desktop uses.
TEST(SelfTestFonts, FindsTheFourFragmentsInEachCommonDefaultSansFont)
{
    for (const char* family : {"Noto Sans", "DejaVu Sans", "Liberation Sans"}) {
        SCOPED_TRACE(family);
        const Outcome run = renderTest(QString::fromLatin1(family));
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_FALSE(run.lines.isEmpty());
        EXPECT_EQ(run.lines.first().toStdString(), (detectionPrefix + QStringLiteral("4")).toStdString());
    }
}

// Without the detector's model the whole page is read at once, and the run still succeeds.
TEST(SelfTestFonts, WithoutTheTextModelTheWholePageReadingBlursTheSample)
{
    const Outcome run = renderTest(QStringLiteral("DejaVu Sans"), {QStringLiteral("TAVELIN_TEXT_MODEL=/nonexistent/text-detector.onnx")});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 2) << run.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(run.lines[0].toStdString(), (detectionPrefix + QStringLiteral("4")).toStdString());
    EXPECT_EQ(run.lines[1].toStdString(), "Збережено: sample.png");
}

// A reading that cannot run (here Tesseract without its language data) is no sample without
// sensitive text: the run says so and fails, and still writes the rest of the sample.
TEST(SelfTestFonts, AReadingThatCannotRunFailsTheRun)
{
    const Outcome run = renderTest(QStringLiteral("DejaVu Sans"), {QStringLiteral("TESSDATA_PREFIX=/nonexistent/tessdata")});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 2) << run.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(run.lines[0].toStdString(), (text(S::readingFailed, Lang::uk) + ": " + text(S::readingNoLanguages, Lang::uk)).toStdString());
    EXPECT_EQ(run.lines[1].toStdString(), "Збережено: sample.png");
}

}
