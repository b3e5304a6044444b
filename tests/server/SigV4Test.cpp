#include "server/SigV4.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// The examples of Amazon's Signature Version 4 documentation for S3, with its example keys.
struct Example {
    const char* name;
    SigV4::Request request;
    const char* signature;
};

TEST(SigV4, SignsAsTheDocumentedExamples)
{
    const SigV4::Credentials credentials{"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", "us-east-1"};
    const auto when = std::chrono::system_clock::from_time_t(1369353600); // 2013-05-24T00:00:00Z
    const std::string emptyPayload = SigV4::sha256Hex("");
    const Example examples[] = {
        {"GET Object",
         {"GET", "examplebucket.s3.amazonaws.com", "/test.txt", {}, {{"range", "bytes=0-9"}}, emptyPayload},
         "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"},
        {"GET Bucket, list objects",
         {"GET", "examplebucket.s3.amazonaws.com", "/", {{"max-keys", "2"}, {"prefix", "J"}}, {}, emptyPayload},
         "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7"},
    };
    for (const Example& example : examples) {
        SCOPED_TRACE(example.name);
        const auto headers = SigV4::sign(example.request, credentials, when);
        ASSERT_EQ(headers.size(), 3u);
        EXPECT_EQ(headers[0], (std::pair<std::string, std::string>{"x-amz-date", "20130524T000000Z"}));
        EXPECT_EQ(headers[1].second, emptyPayload);
        EXPECT_THAT(headers[2].second,
                    testing::StartsWith("AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, "));
        EXPECT_THAT(headers[2].second, testing::EndsWith(std::string("Signature=") + example.signature));
    }
}

TEST(SigV4, EncodesAllButUnreservedCharacters)
{
    EXPECT_EQ(SigV4::uriEncode("a-Z_0.~/ b+c=%"), "a-Z_0.~%2F%20b%2Bc%3D%25");
    EXPECT_EQ(SigV4::uriEncode("dir/file name", true), "dir/file%20name");
    EXPECT_EQ(SigV4::queryString({{"list-type", "2"}, {"continuation-token", "a/b="}}),
              "?continuation-token=a%2Fb%3D&list-type=2");
    EXPECT_EQ(SigV4::queryString({}), "");
}

}
