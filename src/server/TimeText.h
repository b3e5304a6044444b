#pragma once

#include <chrono>
#include <optional>
#include <string_view>

// The two ways the S3 API writes a moment, both in UTC.
namespace TimeText {

using Time = std::chrono::system_clock::time_point;

// "2027-01-03T02:38:17.123Z", as in a bucket listing.
std::optional<Time> fromIso8601(std::string_view text);
// "Sun, 03 Jan 2027 02:38:17 GMT", as in a Last-Modified header.
std::optional<Time> fromHttpDate(std::string_view text);

}
