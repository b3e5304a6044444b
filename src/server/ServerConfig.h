#pragma once

#include "server/PngCheck.h"
#include "server/SigV4.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What tavelin-server is told to do, from its environment and optionally one file of
// NAME=value lines (the form of a systemd environment file); the environment wins.
struct ServerConfig {
    struct S3 {
        std::string endpoint;
        std::string bucket;
        SigV4::Credentials credentials;
    };

    std::vector<std::string> keys;
    std::string publicUrl;        // without a trailing "/"; empty for the address listened on
    std::chrono::hours retention{24 * 30};
    std::string host = "127.0.0.1";
    int port = 8080;
    std::size_t threads = 16;
    std::size_t maxBytes = 32u << 20;
    PngCheck::Limits limits;
    std::variant<std::string, S3> store; // a folder, or a bucket

    // The base of the links: the public URL, or the address the server listens on.
    std::string linkBase(int boundPort) const;

    using Lookup = std::function<std::optional<std::string>(const std::string& name)>;
    // The configuration, or the text that says what is wrong with it.
    static std::variant<ServerConfig, std::string> read(const Lookup& environment, const std::string& fileText = {});
};
