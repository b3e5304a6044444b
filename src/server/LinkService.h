#pragma once

#include "server/AccessKeys.h"
#include "server/ImageStore.h"
#include "server/PngCheck.h"

#include <chrono>
#include <functional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
}

// The exchange of the upload client and the links it hands out: POST /upload takes a PNG from
// a holder of a key, GET and HEAD of a link serve it back until it is older than the retention.
class LinkService {
public:
    using Clock = std::function<ImageStore::Time()>;

    struct Options {
        std::vector<std::string> keys;
        std::string publicUrl; // without a trailing "/"
        std::chrono::seconds retention;
        std::size_t maxBytes;
        PngCheck::Limits limits;
        Clock clock = [] { return std::chrono::system_clock::now(); };
    };

    LinkService(ImageStore& store, Options options);

    // Adds the two routes; the server answers 404 to everything else.
    void route(httplib::Server& server);
    // Deletes the images past the retention from the store.
    ImageStore::Sweep sweep();

private:
    void upload(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& read);
    void serve(const httplib::Request& request, httplib::Response& response);

    ImageStore& m_store;
    Options m_options;
    AccessKeys m_keys;
};
