/*
 * Gives tests blocking calls around an asynchronous upload and a plain HTTP fetch, and takes
 * results apart. upload() spins a local event loop until the completion arrives; link() and
 * failureStatus() then read its result, the one expecting a link and the other a refusal.
 * noisePng() makes pictures to send.
 */
#include "LinkClient.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <random>

namespace LinkClient {

Share::Result upload(const QByteArray& png, const QString& server, const QString& key)
{
    std::optional<Share::Result> result;
    QEventLoop loop;
    Share::upload(png, server, key, [&](const Share::Result& done) {
        result = done;
        loop.quit();
    });
    // The completion may already have come during the call. Its quit() would then have had no
    // effect on a loop not yet running, and exec() would wait out the full minute.
    if (!result) {
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Running out of time is reported as a transport error, for which failureStatus() gives 0.
    if (!result)
        return Share::Error{Share::TransportError{QNetworkReply::TimeoutError, "no completion"}};
    return *result;
}

QString link(const Share::Result& result)
{
    if (const auto* error = std::get_if<Share::Error>(&result)) {
        // Marks the test as failed but lets it go on, with an empty link.
        ADD_FAILURE() << "no link: " << Share::errorDescription(*error).toStdString();
        return {};
    }
    return std::get<QString>(result);
}

int failureStatus(const Share::Result& result)
{
    const auto* error = std::get_if<Share::Error>(&result);
    const auto* failure = error ? std::get_if<Share::Failure>(error) : nullptr;
    const auto* http = failure ? std::get_if<Share::Failure::Http>(&failure->reason) : nullptr;
    return http ? http->status : 0;
}

std::string Fetched::header(const std::string& name) const
{
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

Fetched fetch(const QString& url, const std::string& method)
{
    const QUrl parsed(url);
    // Port 80 applies only when the URL names none.
    httplib::Client client(parsed.host().toStdString(), parsed.port(80));
    const std::string path = parsed.path(QUrl::FullyEncoded).toStdString();
    const httplib::Result result = method == "HEAD" ? client.Head(path.c_str()) : client.Get(path.c_str());
    // No answer at all gives the default Fetched, with status 0.
    if (!result)
        return {};
    return {result->status, result->body, result->headers};
}

QByteArray noisePng(int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        // The generator's 32 bits fill the colour channels, and the top byte is forced to 0xff, as
        // Format_RGB32 expects. The same seed gives the same pixels.
        for (int x = 0; x < width; ++x)
            row[x] = random() | 0xff000000u;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}
