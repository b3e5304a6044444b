// The tavelin-server program itself, configured as a user would, against the upload client.

#include "support/LinkClient.h"
#include "support/StopProcess.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

const QString program = QStringLiteral(TAVELIN_BINARY_DIR "/tavelin-server");
const QString key = QStringLiteral("program-test-key-0123456789");

// The program on a free port with a clean environment plus `settings`.
class ServerProgram {
public:
    explicit ServerProgram(const QStringList& settings)
    {
        QProcessEnvironment environment;
        environment.insert("PATH", qEnvironmentVariable("PATH"));
        for (const QString& setting : settings)
            environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
        m_process.setProcessEnvironment(environment);
        m_process.start(program, {});
    }
    ~ServerProgram() { stopProcess(m_process); }

    // The address of its "listening on" line, once it has written it.
    QString address()
    {
        static const QRegularExpression listening("listening on ([0-9.]+:[0-9]+)");
        while (m_output.indexOf('\n') < 0 && m_process.waitForReadyRead(10000))
            m_output += m_process.readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(m_output));
        return match.hasMatch() ? "http://" + match.captured(1) : QString();
    }

    // Ends it as systemd does, and gives its exit code and the log it wrote.
    std::pair<int, QString> terminate()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
        m_output += m_process.readAllStandardOutput();
        return {m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1, QString::fromUtf8(m_output)};
    }

    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_output;
};

TEST(ServerProgram, RunsOnAKeyAndAFolderLogsEachRequestWithoutTheKeyAndKeepsItsLinksOverARestart)
{
    QTemporaryDir home;
    const QStringList settings{"TAVELIN_TOKEN=" + key, "TAVELIN_FOLDER=" + home.filePath("links"),
                               "TAVELIN_LISTEN=127.0.0.1:0"};
    const QByteArray png = LinkClient::noisePng(120, 90);
    QString link;
    {
        ServerProgram server(settings);
        const QString address = server.address();
        ASSERT_FALSE(address.isEmpty());
        link = LinkClient::link(LinkClient::upload(png, address, key));
        ASSERT_TRUE(link.startsWith(address + "/")) << link.toStdString();
        EXPECT_EQ(LinkClient::failureStatus(LinkClient::upload(png, address, "not-the-key")), 401);

        const auto [code, log] = server.terminate();
        EXPECT_EQ(code, 0);
        EXPECT_THAT(log.toStdString(), testing::ContainsRegex("POST /upload 204 in=0"));
        EXPECT_THAT(log.toStdString(), testing::ContainsRegex("POST /upload 201 in=" + std::to_string(png.size())));
        EXPECT_THAT(log.toStdString(), testing::ContainsRegex("POST /upload 401"));
        EXPECT_FALSE(log.contains(key)) << log.toStdString();
        EXPECT_FALSE(log.contains("not-the-key")) << log.toStdString();
    }
    ServerProgram restarted(settings);
    const QString address = restarted.address();
    const auto got = LinkClient::fetch(address + "/" + link.section('/', -1));
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(QByteArray::fromStdString(got.body), png);
}

struct StartFailure {
    const char* name;
    QStringList settings;
    const char* says;
};

TEST(ServerProgram, RefusesToStartWhenItCannotServe)
{
    QTemporaryDir home;
    QFile notAFolder(home.filePath("file"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    const StartFailure failures[] = {
        {"no key", {"TAVELIN_FOLDER=" + home.path()}, "TAVELIN_TOKEN"},
        {"a file for a folder", {"TAVELIN_TOKEN=k", "TAVELIN_FOLDER=" + notAFolder.fileName() + "/links"}, "folder"},
        {"no S3 service there",
         {"TAVELIN_TOKEN=k", "TAVELIN_S3_ENDPOINT=http://127.0.0.1:1", "TAVELIN_S3_BUCKET=b",
          "TAVELIN_S3_ACCESS_KEY_ID=i", "TAVELIN_S3_SECRET_ACCESS_KEY=s"},
         "does not answer"},
    };
    for (const StartFailure& failure : failures) {
        SCOPED_TRACE(failure.name);
        ServerProgram server(failure.settings);
        ASSERT_TRUE(server.process().waitForFinished(15000));
        EXPECT_EQ(server.process().exitCode(), 1);
        EXPECT_THAT(server.process().readAllStandardError().toStdString(), testing::HasSubstr(failure.says));
    }
}

}
