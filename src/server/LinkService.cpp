#include "server/LinkService.h"

#include "server/ImageName.h"

#include <algorithm>
#include <charconv>
#include <httplib.h>

namespace {

void answer(httplib::Response& response, int status, const std::string& text)
{
    response.status = status;
    response.set_content(text + "\n", "text/plain; charset=utf-8");
}

// The text as a JSON string; a URL needs no more than its quotes and backslashes escaped.
std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::string megabytes(std::size_t bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

}

LinkService::LinkService(ImageStore& store, Options options)
    : m_store(store)
    , m_options(std::move(options))
    , m_keys(m_options.keys)
{
}

void LinkService::route(httplib::Server& server)
{
    server.Post("/upload", [this](const httplib::Request& request, httplib::Response& response,
                                  const httplib::ContentReader& read) { upload(request, response, read); });
    server.Get(std::string("/(") + ImageName::pattern + ")",
               [this](const httplib::Request& request, httplib::Response& response) { serve(request, response); });
}

void LinkService::upload(const httplib::Request& request, httplib::Response& response,
                         const httplib::ContentReader& read)
{
    const bool allowed = m_keys.allows(request.get_header_value("Authorization"));
    const std::string length = request.get_header_value("Content-Length");
    std::string body;
    // Room for the whole body at once, instead of doubling (and holding twice) as it grows.
    if (allowed && !length.empty()) {
        std::size_t bytes = 0;
        std::from_chars(length.data(), length.data() + length.size(), bytes);
        body.reserve(std::min(bytes, m_options.maxBytes));
    }
    // The body is read to its end in every case, so that the client, still sending, reads the
    // answer instead of a reset connection; only an allowed one within the limit is kept. A
    // request with neither a length nor chunks has none (the library would wait for the
    // connection to close instead).
    bool tooLarge = false;
    if (!length.empty() || request.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos)
        read([&](const char* data, std::size_t size) {
            if (!allowed || tooLarge)
                return true;
            if (body.size() + size > m_options.maxBytes) {
                tooLarge = true;
                std::string().swap(body);
            } else {
                body.append(data, size);
            }
            return true;
        });
    if (!allowed)
        return answer(response, 401, "unknown access key");
    if (tooLarge)
        return answer(response, 413, "the image is larger than " + megabytes(m_options.maxBytes));
    if (body.empty())
        return void(response.status = 204);
    switch (PngCheck::check(body, m_options.limits)) {
    case PngCheck::Verdict::notPng:
        return answer(response, 415, "not a PNG image");
    case PngCheck::Verdict::tooLarge:
        return answer(response, 413, "the image has more pixels than " + std::to_string(m_options.limits.maxSide)
                                         + " on a side or " + std::to_string(m_options.limits.maxPixels) + " in all");
    case PngCheck::Verdict::png:
        break;
    }
    const auto name = ImageName::random();
    if (!name || !m_store.put(*name, body))
        return answer(response, 503, "the image could not be stored; try again later");
    response.status = 201;
    response.set_content("{\"url\": " + jsonString(m_options.publicUrl + "/" + *name) + "}\n", "application/json");
}

void LinkService::serve(const httplib::Request& request, httplib::Response& response)
{
    const bool head = request.method == "HEAD";
    ImageStore::Lookup image = m_store.get(request.matches[1], !head);
    if (image.status == ImageStore::Lookup::Status::failed)
        return answer(response, 503, "the store is not available; try again later");
    const auto age = m_options.clock() - image.stored;
    if (image.status == ImageStore::Lookup::Status::missing || age >= m_options.retention)
        return answer(response, 404, "no such image");

    const auto left = std::chrono::duration_cast<std::chrono::seconds>(m_options.retention - age);
    response.set_header("Cache-Control", "public, max-age=" + std::to_string(left.count()) + ", immutable");
    response.set_header("X-Content-Type-Options", "nosniff");
    if (head) {
        // A HEAD's length without its body: the provider is never called.
        response.set_content_provider(image.size, "image/png",
                                      [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    } else {
        response.body = std::move(image.bytes);
        response.set_header("Content-Type", "image/png");
    }
}

ImageStore::Sweep LinkService::sweep()
{
    return m_store.removeStoredBefore(m_options.clock() - m_options.retention);
}
