/*
 * Picks the needed elements out of a listing by plain text search, without a general XML parser.
 * parse() walks the Contents elements in order, then looks for the token of the next page. An
 * incomplete entry rejects the whole page, so a caller never acts on part of one.
 */
#include "server/S3Listing.h"

#include "server/TimeText.h"

namespace S3Listing {
namespace {

// The text of the first <tag>…</tag> in `xml` from `from`, and where it ends.
std::optional<std::pair<std::string_view, std::size_t>> element(std::string_view xml, std::string_view tag,
                                                                  std::size_t from = 0)
{
    // Matches a tag without attributes only. The views returned point into `xml`, which must
    // outlive them.
    const std::string open = std::string("<").append(tag).append(">");
    const std::string close = std::string("</").append(tag).append(">");
    const std::size_t start = xml.find(open, from);
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::size_t textStart = start + open.size();
    const std::size_t end = xml.find(close, textStart);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::pair{xml.substr(textStart, end - textStart), end + close.size()};
}

// Replaces the five named entities in a single pass, so "&amp;lt;" becomes "&lt;" and not "<".
// Other text, numeric references included, is kept as it is.
std::string unescape(std::string_view text)
{
    static constexpr std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        for (const auto& [entity, character] : entities) {
            if (text.substr(i, entity.size()) == entity) {
                plain += character;
                // The loop's own ++i steps over the entity's last character.
                i += entity.size() - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            plain += text[i];
    }
    return plain;
}

}

std::optional<Page> parse(std::string_view xml)
{
    // Left without ">" because the root element may carry a namespace attribute.
    if (xml.find("<ListBucketResult") == std::string_view::npos)
        return std::nullopt;
    Page page;
    std::size_t at = 0;
    while (const auto contents = element(xml, "Contents", at)) {
        at = contents->second;
        const auto key = element(contents->first, "Key");
        const auto modified = element(contents->first, "LastModified");
        const auto time = modified ? TimeText::fromIso8601(modified->first) : std::nullopt;
        if (!key || !time)
            return std::nullopt;
        page.objects.push_back({unescape(key->first), *time});
    }
    const auto truncated = element(xml, "IsTruncated");
    if (truncated && truncated->first == "true") {
        // A truncated listing without a token is refused; otherwise it would pass for the last
        // page.
        const auto next = element(xml, "NextContinuationToken");
        if (!next)
            return std::nullopt;
        page.continuation = unescape(next->first);
    }
    return page;
}

}
