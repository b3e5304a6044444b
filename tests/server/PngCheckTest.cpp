/*
 * Judges one small valid PNG and damaged or resized copies of it against fixed limits. Copies
 * changed through withHeader() get a matching checksum again, so they are judged by the changed
 * field and not for a broken header. The limits leave room for the original's 40 by 30 pixels.
 */
#include "support/LinkClient.h"

#include "server/PngCheck.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using PngCheck::Verdict;

const std::string png = LinkClient::noisePng(40, 30).toStdString();

// The PNG with `change` applied to its header data (13 bytes from offset 16), the header's CRC
// written anew so that only the change itself is wrong.
std::string withHeader(const std::function<void(std::string&)>& change)
{
    std::string bytes = png;
    std::string data = bytes.substr(16, 13);
    change(data);
    bytes.replace(16, 13, data);
    // The checksum covers the chunk type at 12 and the 13 data bytes, 17 in all, and is stored
    // right after them at 29, highest byte first.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = char(crc >> (24 - 8 * i));
    return bytes;
}

// Writes a side with the highest byte first, as PNG stores it; `at` is 0 for the width and 4 for
// the height.
void setSide(std::string& data, int at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = char(value >> (24 - 8 * i));
}

struct Case {
    const char* name;
    std::string body;
    Verdict verdict;
};

TEST(PngCheck, JudgesSignatureHeaderEndAndSize)
{
    // The original has 1200 pixels. A width of 67 gives 67 × 30 = 2010, just over 2000, while 20 ×
    // 100 meets both limits exactly and is accepted.
    const PngCheck::Limits limits{.maxSide = 100, .maxPixels = 2000};
    std::string brokenCrc = png;
    // Byte 30 lies in the checksum at 29 to 32, so the header's fields themselves stay intact.
    brokenCrc[30] ^= 1;
    const Case cases[] = {
        {"a PNG", png, Verdict::png},
        {"empty", "", Verdict::notPng},
        {"signature only", png.substr(0, 8), Verdict::notPng},
        {"another signature", "GIF89a" + png.substr(6), Verdict::notPng},
        {"cut short", png.substr(0, png.size() - 1), Verdict::notPng},
        {"header damaged", brokenCrc, Verdict::notPng},
        {"no width", withHeader([](std::string& d) { setSide(d, 0, 0); }), Verdict::notPng},
        {"wider than the format allows", withHeader([](std::string& d) { setSide(d, 0, 0x80000000u); }), Verdict::notPng},
        {"16-bit palette", withHeader([](std::string& d) { d[8] = 16, d[9] = 3; }), Verdict::notPng},
        {"unknown interlace", withHeader([](std::string& d) { d[12] = 2; }), Verdict::notPng},
        {"wider than allowed", withHeader([](std::string& d) { setSide(d, 0, 101); }), Verdict::tooLarge},
        {"taller than allowed", withHeader([](std::string& d) { setSide(d, 4, 101); }), Verdict::tooLarge},
        {"more pixels than allowed", withHeader([](std::string& d) { setSide(d, 0, 67); }), Verdict::tooLarge},
        {"at the limits", withHeader([](std::string& d) { setSide(d, 0, 20), setSide(d, 4, 100); }), Verdict::png},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PngCheck::check(c.body, limits), c.verdict);
    }
}

}
