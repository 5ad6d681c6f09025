// Level files in a folder of this system: the folder of the program, or
// one the player named.
#pragma once

#include "game/LevelFile.h"

#include <filesystem>

namespace vrangsti {

// The level file at `path`: only a regular file is read, and of it only the
// bytes a level can use.
LevelResult ReadLevelFile(const std::filesystem::path& path);

class FolderLevelFiles final : public LevelFiles {
public:
    // Without an absolute folder nothing is read: the levels are never
    // looked for in the working directory.
    explicit FolderLevelFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::variant<LevelBytes, LevelError> Read(const std::string& name, std::size_t limit) const override;
    // In pieces of 64 KiB, read into the same room one after the other.
    std::optional<LevelError> ReadPieces(const std::string& name, std::size_t limit,
                                         LevelPieces& pieces) const override;
    // Looked up, not opened: the game asks while it waits for the player,
    // and leaves the descriptors it may have to its loads and its window
    // system.
    std::optional<std::size_t> Length(const std::string& name) const override;

private:
    std::filesystem::path folder_;
};

}  // namespace vrangsti
