#pragma once

#include <string>

namespace httplib {
struct Request;
struct Response;
}

// One log line for a request: its time, peer, method, path, status and sizes. Headers are
// never written, so no key reaches the log.
namespace RequestLog {

std::string line(const httplib::Request& request, const httplib::Response& response);

// The text with every byte outside printable ASCII written as \xHH, so that a path cannot
// start a line of its own.
std::string printable(const std::string& text);

}
