/*
 * Makes a uniquely named folder under the system's temporary path, keeps numbered level files in
 * it, and deletes it with its contents on destruction.
 */
#include "LevelFolder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace vrangsti::testing {

LevelFolder::LevelFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vrangsti-levels-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so pattern names the real folder only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
}

LevelFolder::~LevelFolder()
{
    // With an error code, remove_all reports a failed removal instead of throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path LevelFolder::File(int number) const
{
    return path_ / ("Level" + std::to_string(number) + ".dat");
}

void LevelFolder::Write(int number, std::string_view bytes) const
{
    std::ofstream file(File(number), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write a level file");
    }
}

void LevelFolder::Remove(int number) const
{
    std::filesystem::remove(File(number));
}

}  // namespace vrangsti::testing
