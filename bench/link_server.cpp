// The link server under load: uploads per second and their latency (p50, p99) for 100 kB and
// 5 MB PNGs from 1 and 32 clients at once, on the folder store and on S3 (Ceph's RADOS Gateway),
// with the server program's memory per client in flight. Each case is measured twice in one
// run: through tavelin-server (the exchange of the upload client: probe, then the image) and
// as the store's own put with no HTTP in front, the floor the server is compared with.

#include "common/ProcessMemory.h"
#include "support/LinkClient.h"
#include "support/S3Gateway.h"
#include "support/ServerProgram.h"

#include "server/FolderStore.h"
#include "server/ImageName.h"
#include "server/S3Store.h"

#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
const std::string key = "bench-key";

enum StoreKind { folderStore, s3Store };
enum Size { small, large };

const std::string& png(int size)
{
    // Noise compresses to about 3 bytes a pixel: ~100 kB and ~5 MB.
    static const std::string images[] = {LinkClient::noisePng(183, 183).toStdString(),
                                         LinkClient::noisePng(1290, 1290).toStdString()};
    return images[size];
}

int uploadsFor(int size, int clients)
{
    return (size == small ? 20 : 4) * clients + (clients == 1 ? (size == small ? 180 : 16) : 0);
}

// A fresh place to store in, emptied again when the case ends.
struct Place {
    explicit Place(StoreKind kind)
        : kind(kind)
    {
        if (kind != s3Store)
            return;
        // A fresh cluster makes its data pool on the first object written, which takes seconds.
        static const bool warm = [] {
            const auto scratch = s3(S3Gateway::freshBucket());
            scratch->put(ImageName::random().value(), png(small));
            scratch->removeStoredBefore(std::chrono::system_clock::now() + std::chrono::hours(1));
            return true;
        }();
        (void)warm;
    }

    StoreKind kind;
    QTemporaryDir folder;
    std::string bucket = S3Gateway::freshBucket();

    QStringList settings() const
    {
        if (kind == folderStore)
            return {"TAVELIN_FOLDER=" + folder.filePath("links")};
        const S3Gateway& gateway = S3Gateway::shared();
        return {"TAVELIN_S3_ENDPOINT=" + QString::fromStdString(gateway.endpoint),
                "TAVELIN_S3_BUCKET=" + QString::fromStdString(bucket),
                "TAVELIN_S3_ACCESS_KEY_ID=" + QString::fromStdString(gateway.credentials.accessKeyId),
                "TAVELIN_S3_SECRET_ACCESS_KEY=" + QString::fromStdString(gateway.credentials.secretAccessKey)};
    }
    std::unique_ptr<ImageStore> open() const
    {
        if (kind == folderStore) {
            auto store = std::make_unique<FolderStore>(folder.filePath("links").toStdString());
            store->prepare();
            return store;
        }
        return s3(bucket);
    }
    static std::unique_ptr<ImageStore> s3(const std::string& bucket)
    {
        const S3Gateway& gateway = S3Gateway::shared();
        auto store = std::make_unique<S3Store>(S3Store::Location{gateway.endpoint, bucket}, gateway.credentials);
        store->prepare();
        return store;
    }
    ~Place()
    {
        if (kind == s3Store)
            open()->removeStoredBefore(std::chrono::system_clock::now() + std::chrono::hours(1));
    }
};

// Runs `uploads` calls of `one` spread over `clients` threads; the latency of each, in ms.
std::vector<double> runClients(int clients, int uploads, const std::function<bool(int client)>& one,
                               std::atomic<int>& failures)
{
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int client = 0; client < clients; ++client)
        threads.emplace_back([&, client] {
            while (next++ < uploads) {
                const auto start = Clock::now();
                if (!one(client))
                    ++failures;
                latencies[client].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    for (auto& thread : threads)
        thread.join();
    std::vector<double> all;
    for (const auto& some : latencies)
        all.insert(all.end(), some.begin(), some.end());
    std::sort(all.begin(), all.end());
    return all;
}

void report(benchmark::State& state, const std::vector<double>& latencies, double seconds, int failures)
{
    const auto percentile = [&](double p) { return latencies[std::min(latencies.size() - 1, size_t(p * latencies.size()))]; };
    state.counters["uploads_per_s"] = double(latencies.size()) / seconds;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["failures"] = failures;
    state.SetIterationTime(seconds);
    state.SetBytesProcessed(int64_t(latencies.size()) * int64_t(png(int(state.range(1))).size()));
}

// Through the program: each client holds one kept-alive connection, as the upload client does.
void serverUploads(benchmark::State& state)
{
    const int clients = int(state.range(2)), size = int(state.range(1));
    const Place place(StoreKind(state.range(0)));
    ServerProgram server(QStringList{"TAVELIN_TOKEN=" + QString::fromStdString(key), "TAVELIN_LISTEN=127.0.0.1:0",
                                     "TAVELIN_THREADS=" + QString::number(std::max(clients, 8)),
                                     "TAVELIN_MAX_MEGABYTES=8"}
                         + place.settings());
    const QUrl address(server.address());
    if (address.isEmpty()) {
        state.SkipWithError("tavelin-server did not start");
        return;
    }
    const qint64 pid = server.process().processId();
    const double idleMiB = residentMiB(pid);
    std::vector<std::unique_ptr<httplib::Client>> connections;
    for (int client = 0; client < clients; ++client) {
        connections.push_back(std::make_unique<httplib::Client>(address.host().toStdString(), address.port()));
        connections.back()->set_keep_alive(true);
        connections.back()->set_tcp_nodelay(true);
        connections.back()->set_read_timeout(std::chrono::seconds(60));
    }
    const httplib::Headers authorization{{"Authorization", "Bearer " + key}};
    const std::string& body = png(size);
    std::atomic<int> failures{0};
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto latencies = runClients(clients, uploadsFor(size, clients), [&](int client) {
            auto& connection = *connections[client];
            const auto probe = connection.Post("/upload", authorization, "", 0, "image/png");
            const auto upload = connection.Post("/upload", authorization, body.data(), body.size(), "image/png");
            return probe && probe->status == 204 && upload && upload->status == 201;
        }, failures);
        report(state, latencies, std::chrono::duration<double>(Clock::now() - start).count(), failures);
    }
    // What the server holds for each upload in flight: its peak above its idle size.
    state.counters["server_peak_MiB"] = residentMiB(pid, "VmHWM:");
    state.counters["MiB_per_client"] = (residentMiB(pid, "VmHWM:") - idleMiB) / clients;
}

// The store alone, from as many threads: the floor of the server's figures.
void storeUploads(benchmark::State& state)
{
    const int clients = int(state.range(2)), size = int(state.range(1));
    const Place place(StoreKind(state.range(0)));
    const auto store = place.open();
    const std::string& body = png(size);
    std::atomic<int> failures{0};
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto latencies = runClients(clients, uploadsFor(size, clients), [&](int) {
            return store->put(ImageName::random().value(), body);
        }, failures);
        report(state, latencies, std::chrono::duration<double>(Clock::now() - start).count(), failures);
    }
}

void cases(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"s3", "5MB", "clients"});
    for (const int store : {folderStore, s3Store})
        for (const int size : {small, large})
            for (const int clients : {1, 32})
                benchmark->Args({store, size, clients});
    benchmark->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(serverUploads)->Apply(cases);
BENCHMARK(storeUploads)->Apply(cases);

}
