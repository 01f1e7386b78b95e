/*
 * Removes the temporaries that killed saves left beside the file a data file's path finally leads
 * to, and returns how many went.
 */
#include "zelmara/data/StaleTemporaries.h"

#include "SaveFolder.h"

namespace zelmara {

std::size_t removeStaleTemporaries(const std::filesystem::path& dataFile) {
    int error = 0;
    const std::filesystem::path target = detail::followLinks(dataFile, error);
    // A link chain that loops or cannot be read removes nothing.
    if (error != 0)
        return 0;
    // Temporaries are named after the link's target, so its folder and name are searched, not the
    // link's own.
    return detail::SaveFolder(detail::folderOf(target)).removeTemporariesOf(target.filename().string());
}

} // namespace zelmara
