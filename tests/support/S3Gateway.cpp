/*
 * Resolves the S3 store the tests talk to and makes bucket names for them. The choice is made once
 * per process: a gateway file already in the configured folder wins, otherwise a cluster is
 * started through the script and its gateway file is read the same way. An empty endpoint stands
 * for failure on both paths.
 */
#include "S3Gateway.h"

#include "server/ImageName.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString script = QStringLiteral(TAVELIN_TEST_SUPPORT_DIR "/s3-store.sh");

S3Gateway readGateway(const QString& folder)
{
    QFile file(folder + "/gateway");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // The endpoint and two credential strings each need a line; a shorter file counts as no
    // gateway.
    if (lines.size() < 3)
        return {};
    return {lines[0].toStdString(), {lines[1].toStdString(), lines[2].toStdString(), "us-east-1"}};
}

// A cluster of this process's own, stopped when the process ends.
struct OwnCluster {
    QTemporaryDir folder;
    S3Gateway gateway;

    OwnCluster()
    {
        QProcess start;
        start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start.start(script, {"start", folder.filePath("ceph")});
        if (start.waitForFinished(120000) && start.exitCode() == 0)
            gateway = readGateway(folder.filePath("ceph"));
    }
    ~OwnCluster() { QProcess::execute(script, {"stop", folder.filePath("ceph")}); }
};

}

const S3Gateway& S3Gateway::shared()
{
    static const S3Gateway gateway = [] {
        const QString started = QStringLiteral(TAVELIN_S3_GATEWAY_DIR);
        if (QFile::exists(started + "/gateway"))
            return readGateway(started);
        // Static inside the lambda, so the cluster is built only when this path is taken.
        static OwnCluster own;
        return own.gateway;
    }();
    // Checked on each call, so every test that asks for a missing gateway fails, not just the
    // first.
    if (gateway.endpoint.empty())
        ADD_FAILURE() << "the RADOS Gateway did not come up";
    return gateway;
}

std::string S3Gateway::freshBucket()
{
    // A link name is 128 random bits in hex, as a bucket name may be.
    const std::string name = ImageName::random().value();
    return "tavelin-" + name.substr(0, name.find('.'));
}
