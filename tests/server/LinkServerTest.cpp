// The upload client against the link server's service, on a folder and on Ceph's S3 gateway.

#include "support/LinkClient.h"
#include "support/RunningLinkServer.h"
#include "support/S3Gateway.h"

#include "server/FolderStore.h"
#include "server/ImageName.h"
#include "server/RetentionSweeper.h"
#include "server/S3Store.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// Where a test's images live: every store made here opens the same folder or bucket, as a
// second server or a restarted one would.
class StorePlace {
public:
    virtual ~StorePlace() = default;
    virtual std::unique_ptr<ImageStore> open() = 0;
};

// The temporary folder belongs to the place and not to a store, so it outlasts the stores opened
// on it and is removed only when the place goes.
class FolderPlace : public StorePlace {
public:
    std::unique_ptr<ImageStore> open() override
    {
        auto store = std::make_unique<FolderStore>(m_folder.filePath("links").toStdString());
        // prepare() answers with an error text, and an empty one means success. The store is
        // returned either way, so a failure is reported here and the test goes on.
        EXPECT_EQ(store->prepare(), "");
        return store;
    }

private:
    QTemporaryDir m_folder;
};

class BucketPlace : public StorePlace {
public:
    std::unique_ptr<ImageStore> open() override
    {
        const S3Gateway& gateway = S3Gateway::shared();
        auto store = std::make_unique<S3Store>(S3Store::Location{gateway.endpoint, m_bucket}, gateway.credentials);
        EXPECT_EQ(store->prepare(), "");
        return store;
    }

private:
    // Taken once, when the place is built, so each later open() reaches the same bucket.
    std::string m_bucket = S3Gateway::freshBucket();
};

struct StoreKind {
    const char* name;
    // A factory rather than a place, so that each test starts on a folder or bucket of its own.
    std::function<std::unique_ptr<StorePlace>()> place;
};

void PrintTo(const StoreKind& kind, std::ostream* out)
{
    *out << kind.name;
}

const QString key = QStringLiteral("good-key");

class LinkServer : public testing::TestWithParam<StoreKind> {
protected:
    // The order of these two members matters: the store is opened from the place and, being
    // declared later, is destroyed first, while its folder still exists.
    std::unique_ptr<StorePlace> place = GetParam().place();
    std::unique_ptr<ImageStore> store = place->open();
};

QString nameOf(const QString& link)
{
    return link.section('/', -1);
}

TEST_P(LinkServer, GivesAnUnguessableLinkThatServesTheImageByteForByte)
{
    RunningLinkServer server(*store, {});
    const QByteArray png = LinkClient::noisePng(300, 200);

    const QString link = LinkClient::link(LinkClient::upload(png, server.address(), key));
    ASSERT_TRUE(link.startsWith(server.address() + "/")) << link.toStdString();
    EXPECT_TRUE(ImageName::valid(nameOf(link).toStdString())) << link.toStdString();

    const auto got = LinkClient::fetch(link);
    ASSERT_EQ(got.status, 200);
    EXPECT_EQ(QByteArray::fromStdString(got.body), png);
    EXPECT_EQ(got.header("Content-Type"), "image/png");
    EXPECT_EQ(got.header("Content-Length"), std::to_string(png.size()));
    EXPECT_EQ(got.header("X-Content-Type-Options"), "nosniff");
    // Cached for the rest of the week the image is kept.
    EXPECT_THAT(got.header("Cache-Control"), testing::MatchesRegex("public, max-age=60[0-9]{4}, immutable"));

    // HEAD must announce the same length as GET while sending no body.
    const auto head = LinkClient::fetch(link, "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
    EXPECT_EQ(head.header("Content-Length"), std::to_string(png.size()));

    // The same picture again is a new image under a new name.
    const QString again = LinkClient::link(LinkClient::upload(png, server.address(), key));
    EXPECT_NE(nameOf(again), nameOf(link));
}

struct Refusal {
    const char* name;
    QString key;
    QString path;       // after the server's address
    QByteArray body;
    int status;
};

TEST_P(LinkServer, RefusesWhatItMustAndKeepsNothingOfIt)
{
    const QByteArray png = LinkClient::noisePng(64, 64);
    const QByteArray tooManyBytes = LinkClient::noisePng(700, 600); // about 1.3 MB
    // Few bytes, but 600 pixels wide against the limit of 512 set below, so it is the pixel limit
    // that refuses it.
    const QByteArray tooWide = LinkClient::noisePng(600, 2);
    const Refusal refusals[] = {
        {"wrong key", "bad-key", "", png, 401},
        {"a key's prefix", "good", "", png, 401},
        {"no upload endpoint there", key, "/elsewhere", png, 404},
        {"more bytes than allowed", key, "", tooManyBytes, 413},
        {"more pixels than allowed", key, "", tooWide, 413},
        {"not a PNG", key, "", QByteArray("GIF89a") + QByteArray(500, 'x'), 415},
        {"a PNG cut short", key, "", png.left(png.size() - 20), 415},
    };
    RunningLinkServer server(*store, {.maxBytes = 1u << 20, .limits = {.maxSide = 512}});
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const auto result = LinkClient::upload(refusal.body, server.address() + refusal.path, refusal.key);
        EXPECT_EQ(LinkClient::failureStatus(result), refusal.status);
    }
    // Eight days are past the week an image is kept by default. Had a refused upload been stored,
    // the sweep would now remove it, so a count of zero shows that nothing was kept.
    server.advance(8 * 24h);
    EXPECT_EQ(server.service().sweep().removed, 0u);
}

TEST_P(LinkServer, ExpiresALinkAfterTheRetentionAndSweepsItsImage)
{
    RunningLinkServer server(*store, {.retention = 24h});
    const QString kept = LinkClient::link(LinkClient::upload(LinkClient::noisePng(40, 30), server.address(), key));

    server.advance(24h - 1min);
    // One minute of the 24 hours is left, so max-age is about 60 and falls as real time passes;
    // the pattern takes 0 to 69.
    const auto lastMinute = LinkClient::fetch(kept);
    EXPECT_EQ(lastMinute.status, 200);
    EXPECT_THAT(lastMinute.header("Cache-Control"), testing::MatchesRegex("public, max-age=[1-6]?[0-9], immutable"));
    EXPECT_EQ(server.service().sweep().removed, 0u);

    server.advance(2min);
    // Now it is 24 hours and one minute after the upload. The fetches come before the sweep that
    // removes the image, so the 404 is due to the expiry alone.
    EXPECT_EQ(LinkClient::fetch(kept).status, 404);
    EXPECT_EQ(LinkClient::fetch(kept, "HEAD").status, 404);
    const auto sweep = server.service().sweep();
    EXPECT_EQ(sweep.removed, 1u);
    EXPECT_FALSE(sweep.failed);

    // Gone from the store, not only hidden: a server whose clock was never moved has it no more.
    const auto reopened = place->open();
    // This server's clock stands before the expiry, so it would serve the image if the store still
    // had it.
    RunningLinkServer unmoved(*reopened, {.retention = 24h});
    EXPECT_EQ(LinkClient::fetch(unmoved.address() + "/" + nameOf(kept)).status, 404);
}

TEST_P(LinkServer, SweepsAtStartAndSaysWhatItRemoved)
{
    RunningLinkServer server(*store, {.retention = 24h});
    const QString link = LinkClient::link(LinkClient::upload(LinkClient::noisePng(30, 30), server.address(), key));
    server.advance(25h);

    std::mutex mutex;
    std::condition_variable logged;
    std::vector<std::string> lines;
    {
        // The interval of an hour is far longer than the 60 seconds waited below, so the line can
        // only come from the sweep made at the start. The callback locks because it may run on
        // another thread than the test.
        RetentionSweeper sweeper(server.service(), 1h, [&](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
            logged.notify_all();
        });
        // Declared after the sweeper, so the lock is released before the sweeper is destroyed and
        // a callback waiting for the mutex can finish. The block ends before `lines` is read
        // without the lock.
        std::unique_lock lock(mutex);
        logged.wait_for(lock, 60s, [&] { return !lines.empty(); });
    }
    EXPECT_EQ(lines, std::vector<std::string>{"sweep: expired images removed: 1"});
    EXPECT_EQ(store->get(nameOf(link).toStdString(), false).status, ImageStore::Lookup::Status::missing);
}

TEST_P(LinkServer, TwoServersOnOneStoreServeEachOthersLinks)
{
    const auto secondStore = place->open();
    RunningLinkServer first(*store, {});
    RunningLinkServer second(*secondStore, {});
    // Different seeds, the third argument, give two distinct pictures of the same size, so serving
    // the wrong one would show.
    const QByteArray firstPng = LinkClient::noisePng(50, 50, 1), secondPng = LinkClient::noisePng(50, 50, 2);

    const QString fromFirst = LinkClient::link(LinkClient::upload(firstPng, first.address(), key));
    const QString fromSecond = LinkClient::link(LinkClient::upload(secondPng, second.address(), key));

    EXPECT_EQ(QByteArray::fromStdString(LinkClient::fetch(second.address() + "/" + nameOf(fromFirst)).body), firstPng);
    EXPECT_EQ(QByteArray::fromStdString(LinkClient::fetch(first.address() + "/" + nameOf(fromSecond)).body), secondPng);
}

TEST_P(LinkServer, LosesNothingWhenRestarted)
{
    std::vector<std::pair<QString, QByteArray>> uploaded;
    {
        RunningLinkServer server(*store, {});
        for (unsigned seed = 1; seed <= 3; ++seed) {
            const QByteArray png = LinkClient::noisePng(80, 60, seed);
            uploaded.emplace_back(nameOf(LinkClient::link(LinkClient::upload(png, server.address(), key))), png);
        }
    }
    // With the server and its store both gone, what is read back can come only from the folder or
    // bucket. The names are kept rather than the links, since the restarted server is asked at its
    // own address.
    store.reset();
    const auto reopened = place->open();
    RunningLinkServer restarted(*reopened, {});
    for (const auto& [name, png] : uploaded) {
        const auto got = LinkClient::fetch(restarted.address() + "/" + name);
        EXPECT_EQ(got.status, 200);
        EXPECT_EQ(QByteArray::fromStdString(got.body), png);
    }
}

TEST_P(LinkServer, ServesNothingButLinks)
{
    RunningLinkServer server(*store, {});
    const QString link = LinkClient::link(LinkClient::upload(LinkClient::noisePng(20, 20), server.address(), key));
    const QString name = nameOf(link);
    // Several of these are near misses of a link that does exist: upper case, a shortened name, an
    // extra folder, a trailing slash. Their 404 is thus due to the path asked for and not to an
    // empty store.
    for (const QString& path : {QString("/"), QString("/upload"), "/" + name.toUpper(), "/" + name.left(31) + ".png",
                                "/../" + name, "/x/" + name, "/" + name + "/", QString("/%2e%2e/etc/passwd")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(LinkClient::fetch(server.address() + path).status, 404);
    }
}

// Each TEST_P above runs once for each store, with names such as
// Stores/LinkServer.ServesNothingButLinks/S3. GoogleTest needs the last part to be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(Stores, LinkServer,
                         testing::Values(StoreKind{"Folder", [] { return std::make_unique<FolderPlace>(); }},
                                         StoreKind{"S3", [] { return std::make_unique<BucketPlace>(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}
