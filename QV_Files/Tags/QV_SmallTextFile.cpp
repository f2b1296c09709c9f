#include "QV_Files/Tags/QV_SmallTextFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace QV_FileView {

Buffered readSmallFile(const std::string& path, size_t limit) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("can not open '" + path + "'");
    std::vector<uint8_t> bytes;
    char piece[65536];
    while (file.read(piece, sizeof piece) || file.gcount() > 0) {
        if (bytes.size() + size_t(file.gcount()) > limit) throw std::runtime_error("file too large: '" + path + "'");
        bytes.insert(bytes.end(), piece, piece + file.gcount());
    }
    if (file.bad()) throw std::runtime_error("can not read '" + path + "'");
    return Buffered(std::move(bytes));
}

}  // namespace QV_FileView
