#pragma once

#include "server/ImageStore.h"

#include <string>

// Images as files of one folder, named as their links; a file's modification time is when it
// was stored. A file appears whole or not at all (written aside, flushed, then renamed).
class FolderStore : public ImageStore {
public:
    explicit FolderStore(std::string folder);

    // Creates the folder when it is missing; an error text when it cannot be used.
    std::string prepare() const;

    bool put(const std::string& name, std::string_view png) override;
    Lookup get(const std::string& name, bool withBytes) override;
    Sweep removeStoredBefore(Time cutoff) override;

private:
    std::string path(const std::string& name) const;
    std::string m_folder;
};
