/*
 * Turns each store operation into signed HTTP requests, all of which go through send(). That takes
 * a client from the idle pool or makes one, and puts it back once an answer has come. Only the
 * pool is shared and changed between threads, under its mutex; a client in use belongs to one
 * request. The callers read the outcome from the status, where 0 means that no answer came.
 */
#include "server/S3Store.h"

#include "server/ImageName.h"
#include "server/S3Listing.h"
#include "server/TimeText.h"

#include <charconv>
#include <httplib.h>

// Defined here because it holds httplib's headers, a type the class header does not include.
struct S3Store::Answer {
    int status = 0; // 0 when no answer came
    std::string body;
    httplib::Headers headers;
};

namespace {

std::string hostOf(const std::string& endpoint)
{
    const std::size_t scheme = endpoint.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    return endpoint.substr(start, endpoint.find('/', start) - start);
}

}

S3Store::S3Store(Location location, SigV4::Credentials credentials)
    : m_location(std::move(location))
    , m_host(hostOf(m_location.endpoint))
    , m_credentials(std::move(credentials))
{
}

// Defaulted here, where httplib::Client is complete, as destroying the pool's pointers requires.
S3Store::~S3Store() = default;

// Hands the client over to the caller, the most recently returned one first.
std::unique_ptr<httplib::Client> S3Store::takeClient()
{
    std::lock_guard lock(m_idleMutex);
    if (m_idle.empty())
        return newClient();
    auto client = std::move(m_idle.back());
    m_idle.pop_back();
    return client;
}

std::unique_ptr<httplib::Client> S3Store::newClient() const
{
    auto client = std::make_unique<httplib::Client>(m_location.endpoint);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_connection_timeout(std::chrono::seconds(5));
    client->set_read_timeout(std::chrono::seconds(30));
    client->set_write_timeout(std::chrono::seconds(30));
    return client;
}

// Only clients that just got an answer come back, so the pool grows no larger than the most
// requests that ever ran at once.
void S3Store::returnClient(std::unique_ptr<httplib::Client> client)
{
    std::lock_guard lock(m_idleMutex);
    m_idle.push_back(std::move(client));
}

S3Store::Answer S3Store::send(const std::string& method, const std::string& key,
                              const std::map<std::string, std::string>& query, std::string_view body,
                              const std::string& contentType)
{
    // An empty key addresses the bucket itself, as prepare() and the listing do.
    std::string path = std::string("/").append(SigV4::uriEncode(m_location.bucket));
    if (!key.empty())
        path.append("/").append(SigV4::uriEncode(key));
    // The method, host, path, query and body hash signed here must match what is sent below;
    // changing one side alone makes the service refuse the signature.
    const SigV4::Request request{method, m_host, path, query, {}, SigV4::sha256Hex(body)};
    httplib::Headers headers{{"Host", m_host}};
    for (auto& [name, value] : SigV4::sign(request, m_credentials, std::chrono::system_clock::now()))
        headers.emplace(name, value);

    // `path` is encoded already and the query comes from the same map that was signed.
    const std::string target = path + SigV4::queryString(query);
    // The body is sent from where it is rather than copied into the request.
    const auto sendBody = [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(body.data() + offset, length);
    };
    // Every request here may be sent twice (an upload goes to a name of its own), so one that
    // found its kept-alive connection closed by the service is sent again on a new one.
    auto client = takeClient();
    for (int attempt = 0; attempt < 2; ++attempt, client = newClient()) {
        httplib::Result result = method == "PUT"
            ? client->Put(target, headers, body.size(), sendBody, contentType.empty() ? "application/octet-stream" : contentType)
            : method == "GET"  ? client->Get(target.c_str(), headers)
            : method == "HEAD" ? client->Head(target.c_str(), headers)
                               : client->Delete(target.c_str(), headers);
        // Any HTTP answer ends the loop, error statuses included; only a request without an answer
        // is tried again, with the same signed headers.
        if (result) {
            returnClient(std::move(client));
            return {result->status, std::move(result->body), result->headers};
        }
    }
    return {};
}

std::string S3Store::prepare()
{
    // Asks for the bucket and creates it only on 404. The checks below then judge whichever answer
    // came last.
    Answer answer = send("HEAD", {}, {});
    if (answer.status == 404)
        answer = send("PUT", {}, {});
    if (answer.status == 0)
        return "the S3 service at " + m_location.endpoint + " does not answer";
    if (answer.status != 200)
        return "the S3 service refused the bucket " + m_location.bucket + " (HTTP " + std::to_string(answer.status) + ")";
    return {};
}

bool S3Store::put(const std::string& name, std::string_view png)
{
    return send("PUT", name, {}, png, "image/png").status == 200;
}

// A HEAD brings the size and time without the body, so `size` comes from the Content-Length header
// in both cases. An answer lacking a usable length or date is a failure, since the age could not
// be told.
ImageStore::Lookup S3Store::get(const std::string& name, bool withBytes)
{
    Answer answer = send(withBytes ? "GET" : "HEAD", name, {});
    if (answer.status == 404)
        return Lookup::missing();
    if (answer.status != 200)
        return Lookup::failed();
    const auto length = answer.headers.find("Content-Length");
    const auto modified = answer.headers.find("Last-Modified");
    const auto stored = modified == answer.headers.end() ? std::nullopt : TimeText::fromHttpDate(modified->second);
    std::uint64_t size = 0;
    if (length == answer.headers.end() || !stored
        || std::from_chars(length->second.data(), length->second.data() + length->second.size(), size).ec != std::errc())
        return Lookup::failed();
    Lookup lookup{Lookup::Status::found, std::move(answer.body), size, *stored};
    // A body of another length than announced is not passed on as the image.
    if (withBytes && lookup.bytes.size() != lookup.size)
        return Lookup::failed();
    return lookup;
}

// Goes through the bucket page by page, deleting as it goes. A page that cannot be fetched or
// parsed ends the sweep with the count so far; a failed delete only marks it and the rest go on.
ImageStore::Sweep S3Store::removeStoredBefore(Time cutoff)
{
    Sweep sweep;
    std::map<std::string, std::string> query{{"list-type", "2"}};
    for (;;) {
        const Answer answer = send("GET", {}, query);
        const auto page = answer.status == 200 ? S3Listing::parse(answer.body) : std::nullopt;
        if (!page) {
            sweep.failed = true;
            return sweep;
        }
        for (const auto& object : page->objects) {
            // Objects whose key is not an image name are left alone, so the bucket may hold other
            // things.
            if (!ImageName::valid(object.key) || object.lastModified >= cutoff)
                continue;
            const int status = send("DELETE", object.key, {}).status;
            // A 404 means the object is already gone, for instance through another server's sweep;
            // it is neither counted nor a failure.
            if (status == 204 || status == 200)
                ++sweep.removed;
            else if (status != 404)
                sweep.failed = true;
        }
        if (!page->continuation)
            return sweep;
        // Replaces the previous token, while list-type stays in the query for every page.
        query["continuation-token"] = *page->continuation;
    }
}
