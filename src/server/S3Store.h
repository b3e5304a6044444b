#pragma once

#include "server/ImageStore.h"
#include "server/SigV4.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

// Images as objects of one bucket of any S3-compatible service, addressed path-style and signed
// with Signature V4; an object's Last-Modified is when it was stored. Servers that share the
// bucket share every image.
class S3Store : public ImageStore {
public:
    struct Location {
        std::string endpoint; // "http(s)://host[:port]"
        std::string bucket;
    };

    S3Store(Location location, SigV4::Credentials credentials);
    ~S3Store() override;

    // Creates the bucket when it is missing; an error text when the service cannot be used.
    std::string prepare();

    bool put(const std::string& name, std::string_view png) override;
    Lookup get(const std::string& name, bool withBytes) override;
    Sweep removeStoredBefore(Time cutoff) override;

private:
    struct Answer;
    Answer send(const std::string& method, const std::string& key, const std::map<std::string, std::string>& query,
                std::string_view body = {}, const std::string& contentType = {});
    std::unique_ptr<httplib::Client> takeClient();
    std::unique_ptr<httplib::Client> newClient() const;
    void returnClient(std::unique_ptr<httplib::Client> client);

    Location m_location;
    std::string m_host;
    SigV4::Credentials m_credentials;
    // Kept-alive connections, one per request in flight at most.
    std::mutex m_idleMutex;
    std::vector<std::unique_ptr<httplib::Client>> m_idle;
};
