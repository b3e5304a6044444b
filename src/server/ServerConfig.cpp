/*
 * Turns environment variables and the text of a settings file into a checked ServerConfig, or into
 * one message for the user. The file text is first parsed into a map; each setting is then looked
 * up by name, environment before file, and checked in a fixed order, so the first problem found is
 * the one reported. Settings that are absent keep a default where there is one. The base of the
 * links is worked out separately, because it may need the port that was really bound.
 */
#include "server/ServerConfig.h"

#include <charconv>
#include <map>

namespace {

// "\r" counts as blank, so a file with CRLF line ends reads the same as one with LF.
std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    // Blank text has to leave here: substr() from npos would throw.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// NAME=value lines; blank lines and "#" comments are skipped, one pair of quotes around a
// value is taken off.
std::map<std::string, std::string> fileValues(const std::string& text)
{
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    // "<=" gives the text after the last newline its turn, even when it is empty. For "A=1" the
    // end is 3 and the next start 4, which is past the size and ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = trimmed(std::string_view(text).substr(start, end - start));
        start = end + 1;
        // The first "=" splits the line, so a value may itself contain "=".
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        std::string value = trimmed(std::string_view(line).substr(equals + 1));
        // The size check keeps a lone quote from counting as its own pair. Blanks were trimmed
        // before this, so those inside the quotes stay.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // When a name occurs twice, the later line wins.
        values[trimmed(std::string_view(line).substr(0, equals))] = value;
    }
    return values;
}

// Empty entries are dropped: "a, b,," gives "a" and "b", and "," gives no key at all, which read()
// treats as a missing token.
std::vector<std::string> keyList(const std::string& text)
{
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        if (std::string key = trimmed(std::string_view(text).substr(start, end - start)); !key.empty())
            keys.push_back(std::move(key));
        start = end + 1;
    }
    return keys;
}

std::optional<long long> wholeNumber(const std::string& text, long long least, long long most)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "30d"; from_chars itself reports an empty text,
    // a leading blank or "+", and a number too large for the type.
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

}

std::variant<ServerConfig, std::string> ServerConfig::read(const Lookup& environment, const std::string& fileText)
{
    const auto file = fileValues(fileText);
    // A variable that is set but empty still hides the file's line, and the checks below then see
    // the setting as absent.
    const auto value = [&](const std::string& name) -> std::string {
        if (auto set = environment(name))
            return *set;
        const auto found = file.find(name);
        return found == file.end() ? std::string() : found->second;
    };

    ServerConfig config;
    config.keys = keyList(value("TAVELIN_TOKEN"));
    if (config.keys.empty())
        return "TAVELIN_TOKEN is not set: give the access key (or several, separated by commas)";

    if (const std::string listen = value("TAVELIN_LISTEN"); !listen.empty()) {
        // The last colon separates the port, since an IPv6 host has colons of its own:
        // "[::1]:8080" gives "[::1]" and 8080. Port 0 is accepted and asks for a free port.
        const std::size_t colon = listen.rfind(':');
        const auto port = colon == std::string::npos ? std::nullopt : wholeNumber(listen.substr(colon + 1), 0, 65535);
        if (!port)
            return "TAVELIN_LISTEN must be HOST:PORT, not \"" + listen + "\"";
        config.host = listen.substr(0, colon);
        // The host is kept without brackets; linkBase() puts them back.
        if (config.host.size() >= 2 && config.host.front() == '[' && config.host.back() == ']')
            config.host = config.host.substr(1, config.host.size() - 2);
        config.port = int(*port);
    }

    config.publicUrl = value("TAVELIN_PUBLIC_URL");
    while (config.publicUrl.ends_with('/'))
        config.publicUrl.pop_back();
    if (!config.publicUrl.empty() && !config.publicUrl.starts_with("http://") && !config.publicUrl.starts_with("https://"))
        return "TAVELIN_PUBLIC_URL must begin with http:// or https://";

    const auto number = [&](const std::string& name, long long least, long long most,
                            long long fallback) -> std::variant<long long, std::string> {
        const std::string text = value(name);
        if (text.empty())
            return fallback;
        if (const auto parsed = wholeNumber(text, least, most))
            return *parsed;
        return name + " must be a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    };
    const auto days = number("TAVELIN_DAYS", 1, 36500, 30);
    const auto megabytes = number("TAVELIN_MAX_MEGABYTES", 1, 1024, 32);
    const auto threads = number("TAVELIN_THREADS", 1, 1024, 16);
    // The std::get calls below rely on this loop having returned on any error text; they would
    // throw otherwise.
    for (const auto* parsed : {&days, &megabytes, &threads})
        if (const auto* error = std::get_if<std::string>(parsed))
            return *error;
    config.retention = std::chrono::hours(24 * std::get<long long>(days));
    // Megabytes to bytes: 32 << 20 is 33,554,432.
    config.maxBytes = std::size_t(std::get<long long>(megabytes)) << 20;
    config.threads = std::size_t(std::get<long long>(threads));

    const std::string folder = value("TAVELIN_FOLDER");
    const std::string endpoint = value("TAVELIN_S3_ENDPOINT");
    // Equal when both are set or both are missing; exactly one store must be chosen.
    if (!folder.empty() == !endpoint.empty())
        return "set either TAVELIN_FOLDER (a folder to keep the images in) or TAVELIN_S3_ENDPOINT (an S3 service)";
    if (!folder.empty()) {
        config.store = folder;
        return config;
    }
    S3 s3{endpoint, value("TAVELIN_S3_BUCKET"),
          {value("TAVELIN_S3_ACCESS_KEY_ID"), value("TAVELIN_S3_SECRET_ACCESS_KEY"), value("TAVELIN_S3_REGION")}};
    if (s3.credentials.region.empty())
        s3.credentials.region = "us-east-1";
    if (!endpoint.starts_with("http://") && !endpoint.starts_with("https://"))
        return "TAVELIN_S3_ENDPOINT must begin with http:// or https://";
    if (s3.bucket.empty() || s3.credentials.accessKeyId.empty() || s3.credentials.secretAccessKey.empty())
        return "an S3 store needs TAVELIN_S3_BUCKET, TAVELIN_S3_ACCESS_KEY_ID and TAVELIN_S3_SECRET_ACCESS_KEY";
    config.store = std::move(s3);
    return config;
}

std::string ServerConfig::linkBase(int boundPort) const
{
    if (!publicUrl.empty())
        return publicUrl;
    // Only an IPv6 address has a colon in the host, and a URL needs it in brackets to tell it from
    // the port: "::1" with 8080 becomes "[::1]:8080".
    const bool ipv6 = host.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(boundPort);
}
