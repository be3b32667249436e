#pragma once

#include "studio/Preview.h"

#include <memory>
#include <string>
#include <vector>

// The denoised versions kept for comparison, each with a name and the run that made it.
class VersionList {
public:
    struct Version {
        std::string name;
        std::shared_ptr<const Preview> preview;
    };

    // Keeps a run under the name "Version N", N one more than the number of versions ever kept.
    void keep(std::shared_ptr<const Preview> preview);
    // Both do nothing for an index out of range; a blank name is refused.
    bool rename(int index, const std::string& name);
    void remove(int index);
    void clear();

    int size() const { return static_cast<int>(versions.size()); }
    const Version& at(int index) const { return versions[static_cast<std::size_t>(index)]; }
    bool contains(int index) const { return index >= 0 && index < size(); }

private:
    std::vector<Version> versions;
    int kept = 0;
};
