// Writes the broken level files of the tests' table into a folder, one file
// "bad-<name>" each, as seeds for fuzz-level beside the ones in fuzz/corpus.
#include "support/BadLevels.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    for (const vrangsti::testing::BadLevel& level : vrangsti::testing::BadLevels()) {
        std::ofstream file(folder / ("bad-" + level.Name), std::ios::binary | std::ios::trunc);
        file.write(level.Text.data(), static_cast<std::streamsize>(level.Text.size()));
        if (!file.flush()) {
            std::fprintf(stderr, "fuzz-seeds: cannot write bad-%s\n", level.Name.c_str());
            return 1;
        }
    }
    return 0;
}
