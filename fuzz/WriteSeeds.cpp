// Writes the seed corpus of every fuzz target: <folder>/<target>/<seed>, from the product's own writers.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/FuzzTargets.h"

// Takes one corpus folder and writes each target's seeds into a subfolder named after that target.
// A wrong argument count returns 2 before anything is created.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    FuzzTargets::quietLog();
    int written = 0;
    for (const auto& [target, files] : FuzzTargets::productSeeds()) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / target;
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : files) {
            // Binary mode keeps newline bytes unchanged on every platform; a seed of the same name
            // is overwritten.
            std::ofstream(folder / name, std::ios::binary) << bytes;
            ++written;
        }
    }
    std::printf("%d seeds in %s\n", written, argv[1]);
    return 0;
}
