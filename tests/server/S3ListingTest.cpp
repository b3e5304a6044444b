/*
 * Feeds the parsers small texts and checks what they read: a bucket listing with its objects and
 * the token for the next page, and moments in ISO 8601 and HTTP form. Text that does not fit gives
 * an empty result instead of a partial one.
 */
#include "server/S3Listing.h"
#include "server/TimeText.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::system_clock;

TEST(S3Listing, ReadsKeysTimesAndTheNextPage)
{
    const auto page = S3Listing::parse(
        R"(<?xml version="1.0" encoding="UTF-8"?><ListBucketResult xmlns="http://s3.amazonaws.com/doc/2006-03-01/">)"
        "<Name>b</Name><IsTruncated>true</IsTruncated><NextContinuationToken>a&amp;b</NextContinuationToken>"
        "<Contents><Key>one.png</Key><LastModified>2027-01-03T02:38:17.250Z</LastModified><Size>5</Size></Contents>"
        "<Contents><Key>x&lt;y</Key><LastModified>2027-01-04T00:00:00.000Z</LastModified></Contents>"
        "</ListBucketResult>");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->objects.size(), 2u);
    EXPECT_EQ(page->objects[0].key, "one.png");
    // The fraction .250 is kept as 250 milliseconds.
    EXPECT_EQ(page->objects[0].lastModified, system_clock::from_time_t(1798943897) + std::chrono::milliseconds(250));
    EXPECT_EQ(page->objects[1].key, "x<y");
    EXPECT_EQ(page->continuation, "a&b");

    const auto last = S3Listing::parse("<ListBucketResult><IsTruncated>false</IsTruncated></ListBucketResult>");
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->objects.empty());
    // No token means that this was the last page.
    EXPECT_FALSE(last->continuation);
}

TEST(S3Listing, RefusesWhatIsNoListing)
{
    // The third text has an object without a time; the fourth says it is truncated but gives no
    // token to go on with.
    for (const char* xml : {"", "<Error><Code>AccessDenied</Code></Error>",
                            "<ListBucketResult><Contents><Key>k</Key></Contents></ListBucketResult>",
                            "<ListBucketResult><IsTruncated>true</IsTruncated></ListBucketResult>"}) {
        SCOPED_TRACE(xml);
        EXPECT_FALSE(S3Listing::parse(xml));
    }
}

TEST(TimeText, ReadsBothFormsOfAMoment)
{
    const auto moment = system_clock::from_time_t(1798943897); // 2027-01-03 02:38:17 UTC
    EXPECT_EQ(TimeText::fromIso8601("2027-01-03T02:38:17Z"), moment);
    EXPECT_EQ(TimeText::fromHttpDate("Sun, 03 Jan 2027 02:38:17 GMT"), moment);
    // Each text must fail in both parsers: among them are a missing T and zone, an offset in place
    // of Z, an unknown month and a zone other than GMT.
    for (const char* text : {"", "2027-01-03 02:38:17", "2027-01-03T02:38:17+02:00", "Sun, 03 Foo 2027 02:38:17 GMT",
                             "Sun, 03 Jan 2027 02:38:17 CET"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(TimeText::fromIso8601(text));
        EXPECT_FALSE(TimeText::fromHttpDate(text));
    }
}

}
