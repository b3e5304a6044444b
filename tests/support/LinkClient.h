#pragma once

#include "share/Share.h"

#include <QByteArray>
#include <QString>
#include <httplib.h>
#include <string>

// The desktop program's side of a link server, for tests that run one: the upload client, run
// to its end, and a browser's plain fetch of a link.
namespace LinkClient {

Share::Result upload(const QByteArray& png, const QString& server, const QString& key);
// The link, or the error's description (failing the test).
QString link(const Share::Result& result);
// The HTTP status of a failed upload; 0 for a link or an error of the transport.
int failureStatus(const Share::Result& result);

struct Fetched {
    int status = 0; // 0 when the server did not answer
    std::string body;
    httplib::Headers headers;
    std::string header(const std::string& name) const;
};
// GET or HEAD of a full URL.
Fetched fetch(const QString& url, const std::string& method = "GET");

// A PNG of `width` × `height` pixels of noise, which compresses to about 3 bytes a pixel.
QByteArray noisePng(int width, int height, unsigned seed = 1);

}
