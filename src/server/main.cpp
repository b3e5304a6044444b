// tavelin-server: the link server of the upload client, on a folder or an S3 bucket.

#include "server/FolderStore.h"
#include "server/LinkService.h"
#include "server/RetentionSweeper.h"
#include "server/S3Store.h"
#include "server/ServerConfig.h"
#include "server/ServerRuntime.h"

#include <atomic>
#include <csignal>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>

namespace {

// The defaults named here repeat those in ServerConfig and have to change along with them.
constexpr const char* usage =
    "usage: tavelin-server [--config FILE]\n"
    "Serves the links of the Tavelin upload client. Settings come from the environment and FILE\n"
    "(NAME=value lines), the environment first:\n"
    "  TAVELIN_TOKEN          access key(s), separated by commas (required)\n"
    "  TAVELIN_FOLDER         folder to keep the images in, or\n"
    "  TAVELIN_S3_ENDPOINT    S3 service (http(s)://host[:port]) with TAVELIN_S3_BUCKET,\n"
    "                         TAVELIN_S3_ACCESS_KEY_ID, TAVELIN_S3_SECRET_ACCESS_KEY, TAVELIN_S3_REGION\n"
    "  TAVELIN_PUBLIC_URL     base of the links (default: http:// and the address listened on)\n"
    "  TAVELIN_LISTEN         HOST:PORT to listen on (default 127.0.0.1:8080)\n"
    "  TAVELIN_DAYS           days an image is kept (default 30)\n"
    "  TAVELIN_MAX_MEGABYTES  largest upload (default 32)\n"
    "  TAVELIN_THREADS        requests served at once (default 16)\n";

// Request threads log at the same time; the lock keeps each line and its flush together.
std::mutex logMutex;

void logLine(const std::string& line)
{
    std::lock_guard lock(logMutex);
    std::fprintf(stdout, "%s\n", line.c_str());
    // Output to a pipe or file is buffered in blocks, so without the flush a line could wait there
    // for a long time.
    std::fflush(stdout);
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "tavelin-server: %s\n", message.c_str());
    return 1;
}

// A signal handler gets no argument of its own, so the server to stop is reached through this
// pointer. It is null except while main() is serving.
std::atomic<ServerRuntime*> running{nullptr};

extern "C" void onSignal(int)
{
    // httplib's stop() only flips a flag and shuts the listening socket down.
    if (ServerRuntime* runtime = running.load())
        runtime->stop();
}

}

int main(int argc, char** argv)
{
    // Every upload's body is a block of its own from the system, handed back when the request
    // ends: otherwise the allocator raises this threshold after the first large block is freed
    // and each request thread's arena keeps the largest bodies it has seen.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    std::string fileText;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A "--config" with no file after it falls through to the usage text and exit code 2. If
        // the option is given twice, the later file replaces the earlier one.
        if (argument == "--config" && i + 1 < argc) {
            std::ifstream file(argv[++i]);
            if (!file)
                return fail(std::string("cannot read ") + argv[i]);
            std::ostringstream text;
            text << file.rdbuf();
            fileText = text.str();
        } else {
            std::fputs(usage, argument == "--help" ? stdout : stderr);
            return argument == "--help" ? 0 : 2;
        }
    }
    const auto read = ServerConfig::read(
        [](const std::string& name) -> std::optional<std::string> {
            const char* value = std::getenv(name.c_str());
            // Null means the variable is not set and lets the file's value through; a std::string
            // must not be built from it.
            return value ? std::optional<std::string>(value) : std::nullopt;
        },
        fileText);
    if (const auto* error = std::get_if<std::string>(&read))
        return fail(*error);
    const auto& config = std::get<ServerConfig>(read);

    // Declared before the service and the sweeper, so it is destroyed after them.
    std::unique_ptr<ImageStore> store;
    std::string problem;
    if (const auto* folder = std::get_if<std::string>(&config.store)) {
        auto folderStore = std::make_unique<FolderStore>(*folder);
        // Has to run before the move below, which leaves folderStore null. An empty text means
        // success.
        problem = folderStore->prepare();
        store = std::move(folderStore);
    } else {
        const auto& s3 = std::get<ServerConfig::S3>(config.store);
        auto s3Store = std::make_unique<S3Store>(S3Store::Location{s3.endpoint, s3.bucket}, s3.credentials);
        problem = s3Store->prepare();
        store = std::move(s3Store);
    }
    if (!problem.empty())
        return fail(problem);

    ServerRuntime runtime(config.threads, config.maxBytes, logLine);
    const auto port = runtime.bind(config.host, config.port);
    if (!port)
        return fail("cannot listen on " + config.host + ":" + std::to_string(config.port));
    // Needs the result of bind(): with port 0 configured, only that tells the real port for the
    // links.
    const std::string linkBase = config.linkBase(*port);
    LinkService service(*store, {config.keys, linkBase, config.retention, config.maxBytes, config.limits});
    // Set before the handlers are installed, so that the first signal already finds the server.
    running = &runtime;
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    // Writing to a connection the client has closed raises SIGPIPE, which would end the process by
    // default.
    std::signal(SIGPIPE, SIG_IGN);
    // Declared after the service it uses, and so destroyed before it.
    RetentionSweeper sweeper(service, std::chrono::hours(1), logLine);
    logLine("listening on " + config.host + ":" + std::to_string(*port) + ", links under " + linkBase);
    // Blocks here until a signal stops the server or it fails.
    const bool served = runtime.run(service);
    // Cleared while the runtime still exists, so a late signal does not reach a destroyed object.
    running = nullptr;
    return served ? 0 : fail("the server stopped unexpectedly");
}
