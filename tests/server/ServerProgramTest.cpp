// The tavelin-server program itself, configured as a user would, against the upload client.

#include "support/LinkClient.h"
#include "support/ServerProgram.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

const QString key = QStringLiteral("program-test-key-0123456789");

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
