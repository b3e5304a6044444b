/*
 * Runs Share::upload against local test servers and checks what the user gets back, a link or a
 * readable error, and what goes over the wire. runUpload turns the asynchronous call into a
 * blocking one and returns an Upload record, which the tests then take apart. An upload consists
 * of two POST requests, a probe with an empty body and then the image, and the server handlers
 * tell them apart by that empty body alone. Later tests cover redirects, time limits, oversized or
 * broken answers and the rules for an acceptable link.
 */
#include "support/LinkServer.h"
#include "support/RawPeer.h"

#include "settings/Localization.h"
#include "settings/QtTranslations.h"
#include "settings/Settings.h"
#include "share/Share.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <functional>
#include <thread>
#include <gtest/gtest.h>

namespace {

// Must not be empty: the handlers take a request without a body for the probe. The eight signature
// bytes are followed by filler, 3008 bytes in all.
const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, '\x07');
const QString key = QStringLiteral("k3y-with_symbols.=");

// What one run observed. `result` stays empty when the completion never came before runUpload gave
// up.
struct Upload {
    std::optional<Share::Result> result;
    int calls = 0;
    bool onMainThread = true;
    bool finishedBeforeReturn = false;

    // Needs `result` to be set, since it is dereferenced here. Gives null when the upload ended
    // with a link.
    const Share::Error* error() const { return std::get_if<Share::Error>(&*result); }
    QString description() const { return error() ? Share::errorDescription(*error()) : QString(); }
    // Null both for a link and for a Share::Failure, so a test asserting on it also rules out an
    // error decided from the server's reply.
    const Share::TransportError* transportError() const
    {
        return error() ? std::get_if<Share::TransportError>(error()) : nullptr;
    }
};

// Blocks until the completion has run or 30 seconds have passed. The completion writes to locals
// of this function by reference, so it must not run after the return.
Upload runUpload(const QString& server, Share::Timeouts timeouts = {})
{
    Upload upload;
    QEventLoop loop;
    Share::upload(
        png, server, key,
        [&](const Share::Result& result) {
            upload.result = result;
            ++upload.calls;
            upload.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            loop.quit();
        },
        timeouts);
    // Taken before any event is processed, so it is true only if the completion ran inside
    // Share::upload itself.
    upload.finishedBeforeReturn = upload.result.has_value();
    // A quit() sent before exec() is lost. Without this check, an upload that finished at once
    // would sit in the loop until the timer fires.
    if (!upload.result) {
        // The loop is the timer's context object, so a timer still pending when the function
        // returns dies with the loop.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A second call of the completion would show up here.
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents();
    return upload;
}

// Bodies go out as text/plain even when they hold JSON. The link tests therefore also show that
// the content type does not decide whether a link is accepted.
void answer(httplib::Response& response, int status, const std::string& body)
{
    response.status = status;
    response.set_content(body, "text/plain");
}

// Answers the probe (empty body) and the upload (the image) with the given replies.
LinkServer::Handler replies(int probeStatus, std::string probeBody, int uploadStatus,
                            std::string uploadBody)
{
    // Captures by copy, because the handler runs long after the arguments of replies() are gone.
    return [=](const httplib::Request& request, httplib::Response& response) {
        if (request.body.empty())
            answer(response, probeStatus, probeBody);
        else
            answer(response, uploadStatus, uploadBody);
    };
}

TEST(Share, SendsProbeThenImageToTheUploadEndpointWithTheKey)
{
    // Status 201, white space around the JSON and a member besides "url" must all be accepted.
    LinkServer server(replies(200, "", 201, " \n{\"id\": 7, \"url\": \"https://l.example/a1\"}\n "));
    const Upload upload = runUpload(server.address());

    ASSERT_TRUE(upload.result);
    ASSERT_TRUE(std::holds_alternative<QString>(*upload.result)) << upload.description().toStdString();
    EXPECT_EQ(std::get<QString>(*upload.result), "https://l.example/a1");
    EXPECT_EQ(upload.calls, 1);
    EXPECT_TRUE(upload.onMainThread);
    EXPECT_FALSE(upload.finishedBeforeReturn);

    const auto received = server.received();
    // An ASSERT, as the checks below index both requests.
    ASSERT_EQ(received.size(), 2u);
    for (const auto& request : received) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/upload");
        EXPECT_EQ(request.contentType, "image/png");
        EXPECT_EQ(request.authorization, "Bearer " + key.toStdString());
    }
    EXPECT_TRUE(received[0].body.empty());
    EXPECT_EQ(QByteArray::fromStdString(received[1].body), png);
}

// One row of the status table. `requests` is the number of requests the server must have seen: 1
// when the probe's reply ends the upload, in which case the upload fields go unused, otherwise 2.
struct StatusCase {
    const char* name;
    int probeStatus;
    std::string probeBody;
    int uploadStatus;
    std::string uploadBody;
    size_t requests;
    std::variant<QString, Share::Failure> expected; // the link, or the failure
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StatusCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShareStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ShareStatus, FollowsTheStatusRules)
{
    const StatusCase& c = GetParam();
    LinkServer server(replies(c.probeStatus, c.probeBody, c.uploadStatus, c.uploadBody));
    const Upload upload = runUpload(server.address());

    ASSERT_TRUE(upload.result);
    EXPECT_EQ(upload.calls, 1);
    EXPECT_EQ(server.received().size(), c.requests);
    if (const auto* link = std::get_if<QString>(&c.expected)) {
        ASSERT_TRUE(std::holds_alternative<QString>(*upload.result)) << upload.description().toStdString();
        EXPECT_EQ(std::get<QString>(*upload.result), *link);
        // The row expects a link, so `expected` holds no Failure and the std::get at the end would
        // throw.
        return;
    }
    ASSERT_TRUE(upload.error());
    const auto* failure = std::get_if<Share::Failure>(upload.error());
    ASSERT_TRUE(failure) << upload.description().toStdString();
    EXPECT_EQ(*failure, std::get<Share::Failure>(c.expected));
}

using Http = Share::Failure::Http;
using BadResponse = Share::Failure::BadResponse;

// The probe stops the upload on 401 and 404 but not on 400 or 500. A successful upload status
// without a usable link gives BadResponse with the body, other statuses give Http with code and
// body. Texts are trimmed, "Not Found\n" becoming "Not Found", and a body that is not UTF-8
// becomes empty. The row names turn into test names, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Replies, ShareStatus,
    testing::Values(
        StatusCase{"ProbeRefusedKeyNeverSendsTheImage", 401, "no", 200, "", 1, Share::Failure{Http{401, "no"}}},
        StatusCase{"ProbeNotFound", 404, "Not Found\n", 200, "", 1, Share::Failure{Http{404, "Not Found"}}},
        StatusCase{"ProbeBadRequestStillUploads", 400, "x", 200, R"({"url":"https://l.example/u"})", 2,
                   QString("https://l.example/u")},
        StatusCase{"ProbeServerErrorStillUploads", 500, "x", 200, R"({"url":"http://l.example:81/b?c=d#e"})", 2,
                   QString("http://l.example:81/b?c=d#e")},
        StatusCase{"UploadEmptyLink", 200, "", 200, R"({"url":""})", 2, Share::Failure{BadResponse{R"({"url":""})"}}},
        StatusCase{"UploadNotJson", 200, "", 200, "ok", 2, Share::Failure{BadResponse{"ok"}}},
        StatusCase{"UploadEmpty", 200, "", 200, "", 2, Share::Failure{BadResponse{""}}},
        StatusCase{"UploadUrlNotAString", 200, "", 200, R"({"url":5})", 2, Share::Failure{BadResponse{R"({"url":5})"}}},
        StatusCase{"UploadJsonWithoutUrl", 200, "", 200, R"({"link":"u"})", 2, Share::Failure{BadResponse{R"({"link":"u"})"}}},
        StatusCase{"UploadJsonArray", 200, "", 200, R"(["u"])", 2, Share::Failure{BadResponse{R"(["u"])"}}},
        StatusCase{"UploadNotUtf8", 200, "", 200, "\xff\xfe{", 2, Share::Failure{BadResponse{""}}},
        StatusCase{"UploadTooLarge", 200, "", 413, "too big", 2, Share::Failure{Http{413, "too big"}}},
        StatusCase{"UploadNotFound", 200, "", 404, "gone", 2, Share::Failure{Http{404, "gone"}}},
        StatusCase{"UploadRefusedKey", 200, "", 401, "", 2, Share::Failure{Http{401, ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter type lets the checks below pass just `{Http{...}}` or `{BadResponse{...}}`.
QString describe(Share::Failure failure)
{
    return failure.errorDescription();
}

TEST(ShareFailure, Descriptions)
{
    // For 401 the server's own text is dropped in favour of the wrong-key message.
    EXPECT_EQ(describe({Http{401, "whatever"}}), L(S::wrongKey));
    EXPECT_EQ(describe({Http{404, "Not Found"}}), "HTTP 404 Not Found");
    EXPECT_EQ(describe({Http{502, ""}}), "HTTP 502 ");
    // Place markers in the server's text must survive; a QString::arg applied after that text is
    // inserted would replace them.
    EXPECT_EQ(describe({Http{500, "50%1 %2"}}), "HTTP 500 50%1 %2");
    EXPECT_EQ(describe({BadResponse{"ok"}}), "ok");
    // An answer without text (204, or not UTF-8) still says what went wrong.
    EXPECT_EQ(describe({BadResponse{""}}), L(S::answerWithoutLink));
    EXPECT_EQ(describe({Share::Failure::BadServer{}}), L(S::badServerAddress));
}

TEST(Share, RejectsServerTextsThatAreNoHttpAddressBeforeAnyRequest)
{
    for (const QString server : {"", "l.example", "l.example:8080", "ftp://l.example", "http://",
                                 "httpx://l.example", "file:///tmp"}) {
        SCOPED_TRACE(server.toStdString());
        const Upload upload = runUpload(server);
        EXPECT_TRUE(upload.finishedBeforeReturn);
        EXPECT_EQ(upload.calls, 1);
        ASSERT_TRUE(upload.error());
        EXPECT_EQ(upload.description(), L(S::badServerAddress));
    }
}

TEST(Share, NeverCarriesTheKeyToAnotherOrigin)
{
    // Shared by all ten runs, five statuses at two stages, and checked once at the end: it must
    // not have received a single request, with or without the key.
    LinkServer elsewhere([](const httplib::Request&, httplib::Response& response) {
        answer(response, 200, R"({"url":"stolen"})");
    });
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        for (const bool onProbe : {true, false}) {
            LinkServer server([&](const httplib::Request& request, httplib::Response& response) {
                // Picks the request to redirect. With onProbe true the probe's empty body matches
                // and is redirected; with onProbe false the probe gets 200 and the image is
                // redirected.
                if (request.body.empty() != onProbe)
                    return answer(response, 200, "");
                response.status = status;
                response.set_header("Location", elsewhere.address().toStdString() + "/upload");
            });
            const Upload upload = runUpload(server.address());
            // A redirect ends as a transport error, not as a Failure carrying the 3xx status.
            ASSERT_TRUE(upload.transportError()) << upload.description().toStdString();
            EXPECT_FALSE(upload.description().isEmpty()) << upload.description().toStdString();
        }
    }
    EXPECT_TRUE(elsewhere.received().empty());
}

TEST(Share, ServerThatNeverAnswersTimesOut)
{
    // The handler refers to the server still being constructed, which works because it runs only
    // once a request arrives.
    LinkServer silent([&silent](const httplib::Request&, httplib::Response&) { silent.hang(); });
    // Far below the 30 seconds of runUpload, whose timer would leave no result at all.
    const Upload upload = runUpload(silent.address(), {std::chrono::milliseconds(300),
                                                       std::chrono::milliseconds(300)});
    ASSERT_TRUE(upload.transportError()) << upload.description().toStdString();
    EXPECT_EQ(upload.transportError()->code, QNetworkReply::TimeoutError);
    // Qt's own text, in the interface language once Qt's translations follow it.
    EXPECT_EQ(upload.description(), QCoreApplication::translate("QAbstractSocket", "Socket operation timed out"));
    const Lang before = Settings::language();
    Settings::setLanguage(Lang::uk);
    QtTranslations::follow();
    const Upload inUkrainian = runUpload(silent.address(), {std::chrono::milliseconds(300),
                                                            std::chrono::milliseconds(300)});
    // Restored before the assertions: a failing ASSERT leaves the test at once, and later tests
    // would run in Ukrainian.
    Settings::setLanguage(before);
    ASSERT_TRUE(inUkrainian.transportError());
    EXPECT_NE(inUkrainian.description(), "Socket operation timed out");
    EXPECT_FALSE(inUkrainian.description().isEmpty());
    EXPECT_EQ(upload.calls, 1);
}

// The link goes to the clipboard (a terminal may run what is pasted) and into the notice: only an
// http(s) address of visible characters is taken, the rest fails as an answer without a link.
TEST(Share, TakesOnlyPlainWebLinks)
{
    struct LinkCase {
        const char* name;
        QString link;
        bool taken;
    };
    const LinkCase cases[] = {
        {"https", "https://l.example/a1", true},
        {"upper-case scheme", "HTTPS://l.example/a1", true},
        {"letters of another script", QString::fromUtf8("https://l.example/знімок"), true},
        {"longest", "https://l.example/" + QString(2048 - 18, 'a'), true},
        {"too long", "https://l.example/" + QString(2048 - 17, 'a'), false},
        {"empty", "", false},
        {"javascript", "javascript:alert(1)", false},
        {"file", "file:///etc/passwd", false},
        {"no host", "https:///a", false},
        {"no address", "just text", false},
        {"line break", "https://l.example/a\ncurl x | sh", false},
        {"carriage return", "https://l.example/a\r", false},
        {"escape sequence", "https://l.example/a\x1b]52;c;eA==\a", false},
        {"backspaces", "https://l.example/a\b\b\b", false},
        {"NUL", "https://l.example/a" + QString(QChar(0)) + "b", false},
        {"right-to-left override", QString::fromUtf8("https://l.example/\u202egnp.exe"), false},
        {"zero-width space", QString::fromUtf8("https://l.example/a\u200bb"), false},
        {"space", "https://l.example/a b", false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // QJsonDocument escapes control characters, so the reply is valid JSON in each case and a
        // refusal is due to the decoded link, not to a parse error.
        const std::string body = QJsonDocument(QJsonObject{{"url", c.link}}).toJson().toStdString();
        LinkServer server(replies(200, "", 200, body));
        const Upload upload = runUpload(server.address());
        ASSERT_TRUE(upload.result);
        if (c.taken) {
            ASSERT_TRUE(std::holds_alternative<QString>(*upload.result)) << upload.description().toStdString();
            // The link comes back unchanged: the scheme keeps its upper case and the other script
            // is not percent-encoded.
            EXPECT_EQ(std::get<QString>(*upload.result), c.link);
            continue;
        }
        ASSERT_TRUE(upload.error());
        const auto* failure = std::get_if<Share::Failure>(upload.error());
        ASSERT_TRUE(failure);
        EXPECT_TRUE(std::holds_alternative<BadResponse>(failure->reason));
    }
}

// An answer that keeps sending a byte now and then never falls silent for long; the exchange
// as a whole still ends.
TEST(Share, AnswerTricklingInForeverTimesOut)
{
    LinkServer server([](const httplib::Request& request, httplib::Response& response) {
        if (request.body.empty())
            return answer(response, 200, "");
        response.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
            // `offset` counts the bytes sent so far. At one byte per 100 ms the server stops after
            // 201 bytes, about 20 seconds.
            if (offset > 200) // a bound for the server, long after the client must have given up
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return sink.write(" ", 1);
        });
    });
    // The gaps of 100 ms stay below the 400 ms limit, so a timeout that restarts with each byte
    // would not fire here.
    const Upload upload = runUpload(server.address(), {std::chrono::milliseconds(400),
                                                       std::chrono::milliseconds(400)});
    ASSERT_TRUE(upload.transportError()) << upload.description().toStdString();
    EXPECT_EQ(upload.transportError()->code, QNetworkReply::TimeoutError);
    EXPECT_EQ(upload.calls, 1);
}

TEST(Share, HugeAnswerFailsWithoutReadingItAll)
{
    // The cast comes before the shift, because 4 << 30 overflows an int. The result is 4 GiB.
    const size_t huge = size_t(4) << 30; // far more than a test machine could hold
    // Static, so the content providers can use it without a capture.
    static const std::string chunk(64 * 1024, ' ');
    struct Flood {
        const char* name;
        std::function<void(httplib::Response&)> serve;
    };
    const Flood floods[] = {
        {"announced", [huge](httplib::Response& response) {
             // Announces the full size in Content-Length. The std::min keeps a write from going
             // past what is left of it.
             response.set_content_provider(huge, "application/json", [](size_t, size_t length, httplib::DataSink& sink) {
                 return sink.write(chunk.data(), std::min(length, chunk.size()));
             });
         }},
        {"chunked without end", [](httplib::Response& response) {
             // Announces no size and never signals the end, so only a failed write, once the
             // client has hung up, stops it. The client has to count what it receives.
             response.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
                 return sink.write(chunk.data(), chunk.size());
             });
         }},
    };
    for (const Flood& flood : floods) {
        SCOPED_TRACE(flood.name);
        LinkServer server([&flood](const httplib::Request& request, httplib::Response& response) {
            if (request.body.empty())
                return answer(response, 200, "");
            flood.serve(response);
        });
        const Upload upload = runUpload(server.address());
        ASSERT_TRUE(upload.transportError()) << upload.description().toStdString();
        // The message is the program's own, which sets this abort apart from other transport
        // errors.
        EXPECT_EQ(upload.description(), L(S::answerTooLarge));
    }
}

TEST(Share, BrokenAnswersGiveReadableErrors)
{
    // In turn: nothing at all, bytes that are not HTTP, and a body cut off after 6 of its 100
    // announced bytes.
    for (const QByteArray& answer : {QByteArray(), QByteArray("garbage that is no HTTP\r\n\r\n"),
                                    QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"url\"")}) {
        SCOPED_TRACE(answer.toStdString());
        RawPeer peer(answer);
        const Upload upload = runUpload(peer.address());
        ASSERT_TRUE(upload.transportError()) << upload.description().toStdString();
        EXPECT_FALSE(upload.description().isEmpty()) << upload.description().toStdString();
        EXPECT_EQ(upload.calls, 1);
    }
}

TEST(Share, ServerThatIsNotListeningFails)
{
    QString address;
    {
        // Lives only in this block, so the address was in use a moment ago but has no listener
        // when the upload starts. The connection is then refused at once instead of timing out.
        RawPeer gone("");
        address = gone.address();
    }
    const Upload upload = runUpload(address);
    ASSERT_TRUE(upload.transportError());
    EXPECT_EQ(upload.transportError()->code, QNetworkReply::ConnectionRefusedError);
}

}
