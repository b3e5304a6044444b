#pragma once

#include <optional>
#include <string>
#include <string_view>

// The names under which images are stored and linked: 128 random bits from OpenSSL's generator
// as 32 lowercase hex digits, then ".png". Nothing else is ever looked up in a store.
namespace ImageName {

// None when the generator fails (it has no entropy yet).
std::optional<std::string> random();

bool valid(std::string_view name);

// The pattern of a valid name, for the route of a link.
inline constexpr const char* pattern = "[0-9a-f]{32}\\.png";

}
