/*
 * Holds the versions in the order they were kept and addresses them by position, so removing one
 * moves the later ones down by one.
 */
#include "studio/VersionList.h"

#include <algorithm>

using namespace wshrink;

void VersionList::keep(std::shared_ptr<const Preview> preview) {
    versions.push_back({"Version " + std::to_string(++kept), std::move(preview)});
}

bool VersionList::rename(int index, const std::string& name) {
    // An empty name counts as blank too, since all_of holds for no characters.
    const bool blank = std::all_of(name.begin(), name.end(), [](char c) { return c == ' '; });
    if (!contains(index) || blank)
        return false;
    versions[static_cast<std::size_t>(index)].name = name;
    return true;
}

void VersionList::remove(int index) {
    if (contains(index))
        versions.erase(versions.begin() + index);
}

void VersionList::clear() {
    versions.clear();
    // Numbering restarts at "Version 1" only here; remove() leaves the counter alone, so a number
    // is not given twice.
    kept = 0;
}
