/*
 * Checks and repairs file names byte by byte, takes paths apart, and searches a folder for a path
 * where nothing exists yet. The two searches, uniquePath and splitCountSuffix, both ask
 * entryExists but fail differently: the first catches whatever its search throws, logs it and
 * returns no value, while the second lets file-system errors through and returns an empty path
 * when length or count runs out. Neither creates the entry it finds, so a result is free only as
 * of the last query.
 */
#include "VoxarumFrame/Base/QV_STD_FileName.h"

#include <fmt/format.h>

#include <algorithm>
#include <boost/filesystem/operations.hpp>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace QV_STD {
namespace {

constexpr const char* kInvalidFileNameCharacters = "\"%*/:<=>?\\|";
constexpr int kLastCounter = 9999;
constexpr size_t kMaxExtensionLength = 30;

// strchr also finds the list's own terminating zero, so the test for 0 keeps a zero byte from
// counting as invalid. The listed characters are all ASCII, so no byte of a multi-byte UTF-8
// character can match.
bool isInvalidFileNameCharacter(char c) { return c != 0 && std::strchr(kInvalidFileNameCharacters, c) != nullptr; }

// Throws boost's filesystem_error when the status itself cannot be read.
bool entryExists(const boost::filesystem::path& path) {
    return boost::filesystem::exists(boost::filesystem::status(path));
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// True for an empty text too, which lets splitCountSuffix handle a name that ends in the
// separator.
bool isAllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes count bytes from the end of text, and also the rest of a UTF-8 sequence that the cut would split, so
// that a shortened name never ends in a broken character.
void dropTail(std::string& text, size_t count) {
    // count must not exceed text.size(), or this wraps around; splitCountSuffix checks that first.
    // Cutting 1 byte from "a" plus a two-byte letter puts keep on the continuation byte, moves it
    // back to the lead byte and leaves "a".
    size_t keep = text.size() - count;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    text.erase(keep);
}

void logSplitFailure(const boost::filesystem::path& folder, const std::string& name, const std::string& reason) {
    printText(fmt::format("ERROR[QV_STD::splitCountSuffix({},{})]: {}", folder.string(), name, reason).c_str());
}

}  // namespace

bool isValidFileName(const std::string& name) {
    return std::none_of(name.begin(), name.end(), isInvalidFileNameCharacter);
}

std::string makeValidFileName(const std::string& name) {
    std::string result = name;
    std::replace_if(result.begin(), result.end(), isInvalidFileNameCharacter, ' ');
    return result;
}

const char* fileNamePart(const char* path) {
    if (path == nullptr || path[0] == 0) return path;
    const char* part = path;
    // Reading p[1] is within bounds because p[0] is not the terminator. In "a//b" part moves first
    // to "/b" and then to "b".
    for (const char* p = path + 1; p[0] != 0; ++p) {
        if ((p[0] == '/' || p[0] == '\\') && p[1] != 0) part = p + 1;
    }
    return part;
}

void removeExtension(char* path, const char* list) {
    const std::string text = path;
    const std::string items = list;
    size_t begin = 0;
    while (begin <= items.size()) {
        size_t end = items.find(',', begin);
        if (end == std::string::npos) end = items.size();
        std::string item = items.substr(begin, std::min(end - begin, kMaxExtensionLength));
        // Empty items, as in "wav,,aif", are skipped; one would otherwise match a path that merely
        // ends in a dot.
        if (!item.empty() && endsWith(text, "." + item)) {
            // For "take.wav" and "wav" the index is 8 - 3 - 1 = 4, the place of the dot.
            path[text.size() - item.size() - 1] = 0;
            return;
        }
        // After the last item end equals items.size(), so begin lands one past it and the loop
        // stops.
        begin = end + 1;
    }
}

boost::filesystem::path makeFilePath(const boost::filesystem::path& folder, const std::string& name,
                                     const std::string& extension) {
    if (!extension.empty() && extension[0] == '.') return folder / (name + extension);
    return folder / (name + "." + extension);
}

std::optional<boost::filesystem::path> uniquePath(const boost::filesystem::path& folder, const std::string& name,
                                                  std::function<std::string(int)> makeName, int start) {
    std::string error;
    try {
        boost::filesystem::path candidate = folder / name;
        int counter = start;
        bool taken = entryExists(candidate);
        // counter runs one ahead of the number last tried: after makeName(9999) it is 10000, which
        // is how the check below recognizes an exhausted search. makeName is called only once the
        // plain name is taken, so an empty one goes unnoticed until then.
        while (taken && counter <= kLastCounter) {
            candidate = folder / makeName(counter);
            ++counter;
            taken = entryExists(candidate);
        }
        // Every counter used up fails even when the last one is free. A start beyond the last counter tries only
        // the plain name, which must then be free: handing back a taken path would let the caller overwrite it.
        if (taken || (start <= kLastCounter && counter > kLastCounter))
            throw std::runtime_error(fmt::format("too many files '{}'", candidate.string()));
        return candidate;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown exception";
    }
    printText(fmt::format("ERROR[QV_STD::uniquePath({},{})]: {}", folder.string(), name, error).c_str());
    return std::nullopt;
}

// The first count tried is the one the name already carries, not the next: "Take 007" with a blank
// as separator gives the stem "Take ", count 7 and width 3, so "Take 007" itself is tested before
// "Take 008".
boost::filesystem::path splitCountSuffix(const boost::filesystem::path& folder, const std::string& name,
                                         size_t maxLength, const std::string& extension, char separator, int start) {
    std::string stem = name + separator;
    int count = start;
    int padWidth = 0;  // 0: plain decimal counts
    const size_t separatorAt = name.rfind(separator);
    if (separatorAt != std::string::npos && isAllDigits(name.substr(separatorAt + 1))) {
        // The separator stays in the stem. A name such as "Take " has no digits after it, so it
        // gets no second separator and counts from start.
        stem = name.substr(0, separatorAt + 1);
        const std::string digits = name.substr(separatorAt + 1);
        if (!digits.empty()) {
            try {
                // Throws when the digits exceed the range of int. padWidth is then still 0, and
                // the handler keeps the digits as part of the stem.
                count = std::stoi(digits);
                if (digits[0] == '0') padWidth = int(digits.size());
            } catch (const std::exception& e) {
                printMessage("Can't convert countStr for string '%s':%s", stem.c_str(), e.what());
                stem = name;
                count = start;
            }
        }
    }

    for (;;) {
        std::string countText = padWidth > 0 ? toStringPadded(count, padWidth, '0') : std::to_string(count);
        std::string candidate = stem + countText + extension;
        if (candidate.size() >= maxLength) {
            // Sizes are in bytes, and the result must stay below maxLength. With maxLength 10,
            // "LongTitle 1.x" has 13 bytes, so excess is 13 - 9 = 4 and the result is "LongTi1.x".
            // For 0 the subtraction would wrap, so SIZE_MAX forces the failure below.
            const size_t excess = maxLength == 0 ? SIZE_MAX : candidate.size() - (maxLength - 1);
            if (excess > stem.size()) {
                // The count and extension alone do not fit: no shortening of the stem can ever succeed.
                logSplitFailure(folder, name,
                                fmt::format("'{}{}' does not fit in {} characters", countText, extension, maxLength));
                return {};
            }
            // The shortened stem is kept for later rounds, which cut it again only if a longer
            // count makes the candidate too long.
            dropTail(stem, excess);
            candidate = stem + countText + extension;
        }
        boost::filesystem::path path = folder / candidate;
        if (!entryExists(path)) return path;
        // Checked before the increment, since overflowing an int is undefined.
        if (count == INT_MAX) {
            logSplitFailure(folder, name, "count exhausted");
            return {};
        }
        ++count;
    }
}

}  // namespace QV_STD
