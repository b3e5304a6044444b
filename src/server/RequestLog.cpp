/*
 * Builds a request's log line from fields separated by spaces, passing the text that comes from
 * the peer through printable() first.
 */
#include "server/RequestLog.h"

#include <chrono>
#include <ctime>
#include <httplib.h>

namespace RequestLog {

std::string printable(const std::string& text)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped as well (\x5c), so a literal "\x0a" in a path cannot be
        // confused with an escaped newline.
        if (byte >= 0x20 && byte < 0x7f && c != '\\') {
            shown += c;
        } else {
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 0xf];
        }
    }
    return shown;
}

std::string line(const httplib::Request& request, const httplib::Response& response)
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc;
    gmtime_r(&now, &utc);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // The length the client declared, not a count of bytes received; "out" counts response.body,
    // which stays empty when a content provider answers.
    const std::string received = request.get_header_value("Content-Length");
    return std::string(time) + " " + printable(request.remote_addr) + " " + printable(request.method) + " "
        + printable(request.path) + " " + std::to_string(response.status) + " in="
        + (received.empty() ? "0" : printable(received)) + " out=" + std::to_string(response.body.size());
}

}
