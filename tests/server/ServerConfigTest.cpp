/*
 * Checks how settings from environment variables and a file's text become a ServerConfig or an
 * error text. The environment is a plain map looked up through a callback, so the tests need not
 * touch the process's own variables. Tests of good settings go through valid(), which unwraps the
 * result; the test of mistakes searches the raw one for the variable at fault.
 */
#include "server/ServerConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace {

using Values = std::map<std::string, std::string>;

std::variant<ServerConfig, std::string> readConfig(const Values& environment, const std::string& file = {})
{
    return ServerConfig::read(
        [&](const std::string& name) -> std::optional<std::string> {
            // A name that is absent gives nullopt, not an empty string, which is how the reader
            // learns that the environment is silent and the file may answer.
            const auto found = environment.find(name);
            return found == environment.end() ? std::nullopt : std::optional(found->second);
        },
        file);
}

ServerConfig valid(const Values& environment, const std::string& file = {})
{
    auto read = readConfig(environment, file);
    if (const auto* error = std::get_if<std::string>(&read)) {
        // GoogleTest's fatal assertions cannot be used in a function that returns a value, so the
        // error is recorded and a default configuration is returned.
        ADD_FAILURE() << *error;
        return {};
    }
    return std::get<ServerConfig>(read);
}

TEST(ServerConfig, RunsOnAKeyAndAFolderAlone)
{
    const ServerConfig config = valid({{"TAVELIN_TOKEN", "k1"}, {"TAVELIN_FOLDER", "/srv/links"}});
    EXPECT_EQ(config.keys, std::vector<std::string>{"k1"});
    EXPECT_EQ(std::get<std::string>(config.store), "/srv/links");
    EXPECT_EQ(config.host, "127.0.0.1");
    EXPECT_EQ(config.port, 8080);
    EXPECT_EQ(config.linkBase(8080), "http://127.0.0.1:8080");
    EXPECT_EQ(config.retention, std::chrono::hours(24 * 30));
    EXPECT_EQ(config.maxBytes, 32u << 20);
}

TEST(ServerConfig, TakesTheFileWhereTheEnvironmentIsSilent)
{
    // Covers spaces around = and commas, both kinds of quotes, a Windows line end, a blank line, a
    // comment and a line that is no setting, which is skipped without an error.
    const std::string file = "# keys of the team\n"
                             "TAVELIN_TOKEN = \"first, second ,third\"\n"
                             "\n"
                             "TAVELIN_DAYS=7\r\n"
                             "TAVELIN_LISTEN='[::1]:9000'\n"
                             "TAVELIN_PUBLIC_URL=https://links.example/shots//\n"
                             "TAVELIN_FOLDER=/from/file\n"
                             "not a setting\n";
    const ServerConfig config = valid({{"TAVELIN_FOLDER", "/from/environment"}}, file);
    EXPECT_EQ(config.keys, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(config.retention, std::chrono::hours(24 * 7));
    EXPECT_EQ(config.host, "::1");
    EXPECT_EQ(config.port, 9000);
    // The host is held without brackets and gets them back in a link. Listening on port 0 leaves
    // the choice to the system, so linkBase() takes the real port, here 41000, as its argument.
    EXPECT_EQ(valid({{"TAVELIN_TOKEN", "k"}, {"TAVELIN_FOLDER", "/f"}, {"TAVELIN_LISTEN", "[::1]:0"}}).linkBase(41000),
              "http://[::1]:41000");
    // A public address replaces host and port, and its trailing slashes are dropped.
    EXPECT_EQ(config.linkBase(9000), "https://links.example/shots");
    EXPECT_EQ(std::get<std::string>(config.store), "/from/environment");
}

TEST(ServerConfig, ReadsAnS3Store)
{
    const ServerConfig config = valid({{"TAVELIN_TOKEN", "k"},
                                       {"TAVELIN_S3_ENDPOINT", "https://s3.example:9443"},
                                       {"TAVELIN_S3_BUCKET", "shots"},
                                       {"TAVELIN_S3_ACCESS_KEY_ID", "id"},
                                       {"TAVELIN_S3_SECRET_ACCESS_KEY", "secret"}});
    const auto& s3 = std::get<ServerConfig::S3>(config.store);
    EXPECT_EQ(s3.endpoint, "https://s3.example:9443");
    EXPECT_EQ(s3.bucket, "shots");
    EXPECT_EQ(s3.credentials.accessKeyId, "id");
    EXPECT_EQ(s3.credentials.secretAccessKey, "secret");
    // Not set above, so this is the default region.
    EXPECT_EQ(s3.credentials.region, "us-east-1");
}

struct Mistake {
    const char* name;
    Values environment;
    const char* named; // what the error text must name
};

TEST(ServerConfig, SaysWhatIsWrong)
{
    const Values key{{"TAVELIN_TOKEN", "k"}};
    const auto with = [&](Values more) {
        // insert() keeps entries that are already there, so a case that brings its own
        // TAVELIN_TOKEN would not lose it to the shared one.
        more.insert(key.begin(), key.end());
        return more;
    };
    // Complete but for the bucket, so that is the name the error has to give.
    const Values s3{{"TAVELIN_S3_ENDPOINT", "http://s3"}, {"TAVELIN_S3_ACCESS_KEY_ID", "id"},
                    {"TAVELIN_S3_SECRET_ACCESS_KEY", "secret"}};
    // 70000 is above the highest port, 65535. "7 days" is refused whole and not read as 7, and an
    // endpoint without a scheme is named even though bucket and credentials are missing too.
    const Mistake mistakes[] = {
        {"no key", {{"TAVELIN_FOLDER", "/f"}}, "TAVELIN_TOKEN"},
        {"only commas for keys", {{"TAVELIN_TOKEN", " , "}, {"TAVELIN_FOLDER", "/f"}}, "TAVELIN_TOKEN"},
        {"no store", key, "TAVELIN_FOLDER"},
        {"two stores", with({{"TAVELIN_FOLDER", "/f"}, {"TAVELIN_S3_ENDPOINT", "http://s3"}}), "TAVELIN_S3_ENDPOINT"},
        {"a bucketless S3 store", with(s3), "TAVELIN_S3_BUCKET"},
        {"an S3 endpoint without scheme", with({{"TAVELIN_S3_ENDPOINT", "s3.example"}}), "TAVELIN_S3_ENDPOINT"},
        {"a port out of range", with({{"TAVELIN_FOLDER", "/f"}, {"TAVELIN_LISTEN", "0.0.0.0:70000"}}), "TAVELIN_LISTEN"},
        {"no port", with({{"TAVELIN_FOLDER", "/f"}, {"TAVELIN_LISTEN", "0.0.0.0"}}), "TAVELIN_LISTEN"},
        {"no days", with({{"TAVELIN_FOLDER", "/f"}, {"TAVELIN_DAYS", "0"}}), "TAVELIN_DAYS"},
        {"days in words", with({{"TAVELIN_FOLDER", "/f"}, {"TAVELIN_DAYS", "7 days"}}), "TAVELIN_DAYS"},
        {"links not on the web", with({{"TAVELIN_FOLDER", "/f"}, {"TAVELIN_PUBLIC_URL", "ftp://x"}}), "TAVELIN_PUBLIC_URL"},
    };
    for (const Mistake& mistake : mistakes) {
        SCOPED_TRACE(mistake.name);
        const auto read = readConfig(mistake.environment);
        // Stops the test here, since std::get below would throw on a configuration.
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_THAT(std::get<std::string>(read), testing::HasSubstr(mistake.named));
    }
}

}
