#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One page of a ListObjectsV2 answer: the objects' keys and times, and where the next page starts.
namespace S3Listing {

struct Object {
    std::string key;
    std::chrono::system_clock::time_point lastModified;
};

struct Page {
    std::vector<Object> objects;
    std::optional<std::string> continuation; // set while the listing is truncated
};

// None for a text that is no ListBucketResult.
std::optional<Page> parse(std::string_view xml);

}
