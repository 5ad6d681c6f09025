// A temporary folder of level files, removed with the object.
#pragma once

#include <filesystem>
#include <string_view>

namespace vrangsti::testing {

class LevelFolder {
public:
    LevelFolder();
    ~LevelFolder();
    LevelFolder(const LevelFolder&) = delete;
    LevelFolder& operator=(const LevelFolder&) = delete;

    // Writes Level<number>.dat with exactly these bytes.
    void Write(int number, std::string_view bytes) const;
    void Remove(int number) const;
    std::filesystem::path Path() const { return path_; }
    std::filesystem::path File(int number) const;

private:
    std::filesystem::path path_;
};

}  // namespace vrangsti::testing
