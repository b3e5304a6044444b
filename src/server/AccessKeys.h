#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The keys that may upload. Only their SHA-256 digests are kept, and a presented key is compared
// with every one of them in constant time, so neither a key's length nor how much of it matched
// shows in the time an answer takes.
class AccessKeys {
public:
    explicit AccessKeys(const std::vector<std::string>& keys);

    // Whether an "Authorization" header value is "Bearer " followed by one of the keys.
    bool allows(std::string_view authorization) const;

private:
    using Digest = std::array<unsigned char, 32>;
    static Digest digest(std::string_view text);
    std::vector<Digest> m_digests;
};
