#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// AWS Signature Version 4 for the S3 API: the headers that sign one request.
namespace SigV4 {

struct Credentials {
    std::string accessKeyId;
    std::string secretAccessKey;
    std::string region;
};

struct Request {
    std::string method;
    std::string host;                        // as sent in the Host header, with a port if any
    std::string path;                        // already URI-encoded, e.g. "/bucket/key"
    std::map<std::string, std::string> query; // decoded names and values
    std::map<std::string, std::string> headers; // further headers to sign, lowercase names
    std::string payloadSha256;               // lowercase hex
};

// "x-amz-date", "x-amz-content-sha256" and "Authorization", to send with the request's own
// headers and Host.
std::vector<std::pair<std::string, std::string>> sign(const Request& request, const Credentials& credentials,
                                                      std::chrono::system_clock::time_point now);

std::string sha256Hex(std::string_view bytes);
// Percent-encoding of everything but unreserved characters; '/' too unless `keepSlash`.
std::string uriEncode(std::string_view text, bool keepSlash = false);
// "?name=value&…" with the query encoded and sorted as the signature has it; empty for none.
std::string queryString(const std::map<std::string, std::string>& query);

}
