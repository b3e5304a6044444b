/*
 * Computes the headers that authenticate one S3 request. The request is written out in a canonical
 * text, its hash goes into a second text with the time and scope, and that is signed with a key
 * derived from the secret. The service repeats the same steps, so a single differing byte makes it
 * refuse the request. For that reason the query in the URL and the query in the signature come
 * from the same function.
 */
#include "server/SigV4.h"

#include "server/HexText.h"

#include <array>
#include <ctime>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

namespace SigV4 {
namespace {

// Returns the raw 32 bytes, not hex, because each result serves as the key of the next round in
// sign(). They may include zero bytes, so the string is built with an explicit length.
std::string hmac(std::string_view key, std::string_view data)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> out;
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), out.data(), &size);
    return std::string(reinterpret_cast<const char*>(out.data()), size);
}

std::string formatUtc(std::chrono::system_clock::time_point now, const char* format)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc;
    // Fills a local struct, so concurrent calls share no state as they would with gmtime().
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

std::string canonicalQuery(const std::map<std::string, std::string>& query)
{
    // Sorted by the encoded names, which for the names S3 uses is their own order.
    std::string text;
    for (const auto& [name, value] : query) {
        if (!text.empty())
            text += '&';
        // The "=" is written even for an empty value, as the canonical form demands.
        text += uriEncode(name) + '=' + uriEncode(value);
    }
    return text;
}

}

std::string sha256Hex(std::string_view bytes)
{
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest;
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    return hexText(digest.data(), digest.size());
}

std::string uriEncode(std::string_view text, bool keepSlash)
{
    // The signature format asks for uppercase digits here, unlike the lowercase hex of the hashes.
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        // Where char is signed, a byte above 0x7F would be negative and give a bad index into the
        // digits. As unsigned, 0xC3 becomes "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || c == '-' || c == '_' || c == '.' || c == '~' || (keepSlash && c == '/')) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0xf];
        }
    }
    return encoded;
}

std::string queryString(const std::map<std::string, std::string>& query)
{
    return query.empty() ? std::string() : '?' + canonicalQuery(query);
}

std::vector<std::pair<std::string, std::string>> sign(const Request& request, const Credentials& credentials,
                                                      std::chrono::system_clock::time_point now)
{
    const std::string timestamp = formatUtc(now, "%Y%m%dT%H%M%SZ");
    // Cut from the timestamp rather than formatted from a second clock reading, so the two cannot
    // disagree around midnight: "20270103T023817Z" gives "20270103".
    const std::string day = timestamp.substr(0, 8);

    // The map keeps the names sorted, as the signature requires. The three set below replace any
    // of the same name from the request.
    std::map<std::string, std::string> signedHeaders = request.headers;
    signedHeaders["host"] = request.host;
    signedHeaders["x-amz-content-sha256"] = request.payloadSha256;
    signedHeaders["x-amz-date"] = timestamp;
    std::string headerLines, headerNames;
    for (const auto& [name, value] : signedHeaders) {
        headerLines += name + ':' + value + '\n';
        headerNames += (headerNames.empty() ? "" : ";") + name;
    }
    // Each header line already ends in a newline, so the one added after them makes the required
    // blank line. The path goes in as it is: encoding it again would turn "%" into "%25".
    const std::string canonicalRequest = request.method + '\n' + request.path + '\n' + canonicalQuery(request.query)
        + '\n' + headerLines + '\n' + headerNames + '\n' + request.payloadSha256;

    const std::string scope = day + '/' + credentials.region + "/s3/aws4_request";
    const std::string stringToSign = "AWS4-HMAC-SHA256\n" + timestamp + '\n' + scope + '\n' + sha256Hex(canonicalRequest);
    // Read from the inside out: secret, day, region, service, fixed ending. These must be the same
    // parts as in the scope, or the signature will not match.
    const std::string key = hmac(hmac(hmac(hmac("AWS4" + credentials.secretAccessKey, day), credentials.region), "s3"),
                                 "aws4_request");
    const std::string signature = hmac(key, stringToSign);

    return {
        {"x-amz-date", timestamp},
        {"x-amz-content-sha256", request.payloadSha256},
        {"Authorization", "AWS4-HMAC-SHA256 Credential=" + credentials.accessKeyId + '/' + scope
                              + ", SignedHeaders=" + headerNames + ", Signature="
                              + hexText(reinterpret_cast<const unsigned char*>(signature.data()), signature.size())},
    };
}

}
