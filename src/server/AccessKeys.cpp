/*
 * Turns each accepted key into a SHA-256 digest once, then admits an authorization value when its
 * bearer token's digest equals one of them.
 */
#include "server/AccessKeys.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

AccessKeys::AccessKeys(const std::vector<std::string>& keys)
{
    for (const auto& key : keys)
        m_digests.push_back(digest(key));
}

AccessKeys::Digest AccessKeys::digest(std::string_view text)
{
    Digest result;
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), result.data());
    return result;
}

bool AccessKeys::allows(std::string_view authorization) const
{
    constexpr std::string_view scheme = "Bearer ";
    // The match is case-sensitive: "bearer x" is refused.
    if (!authorization.starts_with(scheme))
        return false;
    const Digest presented = digest(authorization.substr(scheme.size()));
    bool matched = false;
    // No early exit, so timing does not tell which key matched; without keys, nothing does.
    for (const auto& known : m_digests)
        matched |= CRYPTO_memcmp(presented.data(), known.data(), presented.size()) == 0;
    return matched;
}
