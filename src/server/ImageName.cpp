/*
 * Makes and checks image names from the same constants, so that what random() returns passes
 * valid(): 16 bytes give 32 digits, 36 characters with the extension.
 */
#include "server/ImageName.h"

#include "server/HexText.h"

#include <array>
#include <openssl/rand.h>

namespace ImageName {
namespace {

constexpr std::size_t randomBytes = 16;
constexpr std::string_view extension = ".png";
constexpr std::string_view hexDigits = "0123456789abcdef";

}

std::optional<std::string> random()
{
    std::array<unsigned char, randomBytes> bytes;
    if (RAND_bytes(bytes.data(), int(bytes.size())) != 1)
        return std::nullopt;
    return hexText(bytes.data(), bytes.size()) + std::string(extension);
}

bool valid(std::string_view name)
{
    // The size is checked first, so the digits are exactly the 32 characters before the extension.
    if (name.size() != 2 * randomBytes + extension.size() || !name.ends_with(extension))
        return false;
    const std::string_view digits = name.substr(0, 2 * randomBytes);
    return digits.find_first_not_of(hexDigits) == std::string_view::npos;
}

}
