#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// Where the images live. Every call is safe from many request threads at once, and a store
// keeps no state of its own that another server on the same store would miss.
class ImageStore {
public:
    using Time = std::chrono::system_clock::time_point;

    struct Lookup {
        enum class Status { found, missing, failed } status = Status::missing;
        std::string bytes;          // empty when only the metadata was asked for
        std::uint64_t size = 0;
        Time stored;

        static Lookup missing() { return {Status::missing, {}, 0, {}}; }
        static Lookup failed() { return {Status::failed, {}, 0, {}}; }
    };

    struct Sweep {
        std::size_t removed = 0;
        bool failed = false;
    };

    virtual ~ImageStore() = default;

    // `name` is always a valid ImageName. False when the image could not be kept.
    virtual bool put(const std::string& name, std::string_view png) = 0;
    virtual Lookup get(const std::string& name, bool withBytes) = 0;
    // Removes every image stored before `cutoff`.
    virtual Sweep removeStoredBefore(Time cutoff) = 0;
};
