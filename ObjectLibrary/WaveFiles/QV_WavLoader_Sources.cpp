// Wavetable sources (module files and WAV files yielding frames) and the Import and Export commands.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Unicode.h"
#include "ObjectLibrary/WaveFiles/QV_WaveSource.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"

namespace fs = std::filesystem;

namespace {

// File names in the marks are upper-cased first; the first mark found wins, in this order.
constexpr struct {
    const char* mark;
    uint32_t samples;
} kFrameMarks[] = {{"-WT64", 64}, {"-WT128", 128}, {"-WT256", 256}, {"-WT512", 512}, {"-WT1024", 1024}};

// Looks for a mark anywhere in the text it is given, so "Pad-wt256.wav" yields 256. Only the
// letters a to z are upper-cased; the bytes of other UTF-8 characters stay untouched. Without a
// mark the frame size is kFrameSize.
uint32_t frameSizeOf(const std::string& path) {
    std::string upper = path;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const auto& entry : kFrameMarks)
        if (upper.find(entry.mark) != std::string::npos) return entry.samples;
    return QV_WavLoader::kFrameSize;
}

// Copies at most 255 bytes and always terminates the field; null becomes an empty name. The
// parameter is a reference to the array, so sizeof gives 256 and not the size of a pointer.
void copySourceName(char (&field)[256], const char* text) {
    const char* source = text != nullptr ? text : "";
    const size_t length = strnlen(source, sizeof field - 1);
    std::memcpy(field, source, length);
    field[length] = 0;
}

// The name with " - altered", cut on character boundaries to fewer than 23 bytes.
void markAltered(char (&field)[256]) {
    // The suffix takes 10 of the 22 bytes available, so a name of up to 12 bytes keeps it whole.
    const std::string altered = std::string(field) + " - altered";
    std::string cut;
    try {
        cut = QV_STD::cutAtGraphemes(altered, 23);
    } catch (...) {
        cut = altered.substr(0, 22);  // not UTF-8: bytes are all there is to cut on
    }
    copySourceName(field, cut.c_str());
}

// A file a module file names: relative, and inside the module file's folder after normalisation. A downloaded
// module file runs when its wavetable loads, so it must not reach any other file. A text run without a module
// file (a pasted curve text) has no folder: it reaches no file at all, not the working directory.
bool scriptRelativePath(const std::string& moduleFile, const char* fileName, fs::path& out) {
    if (moduleFile.empty() || fileName == nullptr || fileName[0] == 0) return false;
    const fs::path relative(fileName);
    if (relative.has_root_path()) return false;
    // Normalising folds inner steps away, so any ".." that is left stands at the front:
    // "a/../b.wav" becomes "b.wav" and passes, while "a/../../b.wav" becomes "../b.wav" and is
    // refused. The output path is written only on success.
    const fs::path normal = relative.lexically_normal();
    if (normal.empty() || *normal.begin() == ".." || normal == ".") return false;
    out = fs::path(moduleFile).parent_path() / normal;
    return true;
}

// Just these two spellings count, the same pair loadWaveSource accepts; ".Wav" does not.
bool hasWaveExtension(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".wav" || extension == ".WAV";
}

// An existing file that Export may replace: a regular file that is a WAV.
bool isReplaceableWave(const fs::path& path) {
    std::error_code error;
    // The status of the entry itself, without following links, so a symbolic link is not a regular
    // file here and is refused even if it leads to a WAV.
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || status.type() == fs::file_type::not_found) return true;
    if (status.type() != fs::file_type::regular) return false;
    char head[12] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    // A WAV begins with "RIFF", four length bytes and "WAVE", hence the 12 bytes and the offset of
    // 8. A shorter file cannot match.
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

}  // namespace

// Hashes the bytes of the samples as they lie in memory, so the slightest change of a value
// counts. On a little-endian machine the single sample 1.0 has the bytes 00 00 80 3F and gives
// 0x83F. A count of 0 gives 0 without reading anything.
uint32_t QV_WavLoader::checksumOf(const float* samples, uint32_t count) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(samples);
    uint32_t h = 0;
    for (size_t i = 0, n = size_t(count) * 4; i < n; ++i) {
        h = (h << 4) + bytes[i];
        // Before the next shift would push the top four bits out, they are folded into the low
        // byte and cleared: 0x10000000 becomes 0x10. The result thus stays below 2 to the power of
        // 28.
        const uint32_t g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

// Fills source from a module file or a WAV and compares it with what reference remembers. Returns
// 0, or 1 for a missing file, 2 for an unsupported or unreadable one, 5 for too few samples and 9
// for a failed script. The data pointer borrows memory from the loader or WAV inside source, so it
// is good only while those keep their buffers.
int QV_WavLoader::loadWaveSource(QV_WaveSource& source, QV_WaveFileReference& reference, float* progress,
                                 const char* path) {
    QV_STD::printMessage("Wave path: '%s'", path);
    source.name[0] = 0;
    std::error_code error;
    const fs::path file(path != nullptr ? path : "");
    if (path == nullptr || !fs::exists(file, error)) return 1;
    const std::string extension = file.extension().string();
    if (extension.empty()) return 2;

    int result = 0;
    if (extension == ".krm" || extension == ".KRM") {
        QV_STD::printMessage("Loading krm file %s", path);
        QV_WavLoader& loader = source.loader;
        // Hands the nesting level on to the inner loader, whose own Import lines check it.
        loader.depth = source.depth;
        loader.exportAllowed = false;
        copySourceName(loader.displayName, file.filename().c_str());
        if (loader.loadModuleFile(kMaxFrames, kFrameSize, path, progress)) {
            // Only the Main buffer becomes the wavetable; what a script leaves in Aux1 or Aux2 is
            // not part of it.
            source.data = loader.main;
            source.samplesPerFrame = kFrameSize;
            source.frameCount = uint32_t(loader.numFrames);
            source.totalSamples = source.frameCount * kFrameSize;
        } else {
            QV_STD::printMessage("krm_parseError message: %s", loader.message);
            result = 9;
        }
        // Runs for both outcomes: the name is the script's info text after success and the error
        // text after a failure.
        copySourceName(source.name, loader.message);
    } else if (extension == ".wav" || extension == ".WAV") {
        const uint32_t frameSize = frameSizeOf(path);
        if (!readWaveFile(source.wavFile, path) || source.wavFile.samples.numChannels < 1) {
            result = 2;
        } else {
            // The sample count is wider than the field it goes into, so it is capped before the
            // cast and cannot wrap to a small number.
            const uint64_t total = std::min<uint64_t>(source.wavFile.samples.numSamples, 0xFFFFFFFFu);
            source.totalSamples = uint32_t(total);
            // The first channel alone is used; further channels are ignored.
            source.data = source.wavFile.samples.channels != nullptr ? source.wavFile.samples.channels[0] : nullptr;
            if (frameSize < source.totalSamples) {
                source.samplesPerFrame = frameSize;
                // The division drops an incomplete last frame: 1000 samples at 256 give 3 frames,
                // and the last 232 belong to none. They still count in totalSamples and so in the
                // checksum.
                source.frameCount = source.totalSamples / frameSize;
            } else if (source.totalSamples >= 32) {
                // A file no longer than one frame becomes a single frame of its own length, down
                // to 32 samples; importFrames stretches such a frame to full size.
                source.samplesPerFrame = source.totalSamples;
                source.frameCount = 1;
            } else {
                result = 5;
            }
            if (result == 0) copySourceName(source.name, source.wavFile.name);
        }
    } else {
        return 2;
    }
    source.path = path;
    if (progress != nullptr) *progress = 0.5f;
    if (result != 0) return result;

    source.checksum = checksumOf(source.data, source.totalSamples);
    // A reference with neither checksum nor samples has nothing to compare with, so a first load
    // is never marked as altered.
    if (reference.checksum != 0 || reference.totalSamples != 0) {
        bool same = true;
        if (source.samplesPerFrame != reference.samplesPerFrame) {
            QV_STD::printMessage("result = wrong_samplesPerCycle;");
            same = false;
        }
        if (source.frameCount != reference.frameCount) {
            QV_STD::printMessage("result = wrong_frameNumber;");
            same = false;
        }
        if (source.checksum != reference.checksum) {
            QV_STD::printMessage("result = wrong_checksum: %X vs %X", source.checksum, reference.checksum);
            same = false;
        }
        if (!same) markAltered(source.name);
    }
    // The reference now describes what was just loaded, so a changed file is marked once and
    // matches at the next load with the same reference.
    reference.checksum = source.checksum;
    reference.samplesPerFrame = source.samplesPerFrame;
    reference.frameCount = source.frameCount;
    reference.totalSamples = source.totalSamples;
    return 0;
}

// Loads another file into a temporary source, stretches the chosen frames to kFrameSize and blends
// them into the target buffer. A nonzero result makes runScript stop at this line.
int QV_WavLoader::importFrames() {
    // Each import runs one level deeper, so a module file that names itself comes to an end: a
    // loader at depth 5 may still import, but an Import line in the file it loads fails with 13.
    if (depth > 5) return 13;
    const int32_t first = std::min(start, end);
    // Both ends are included and may come in either order: 4 to 7 and 7 to 4 both mean four frames
    // beginning at 4.
    int32_t count = std::abs(end - start) + 1;
    if (fromTo + count > numFrames) {
        QV_STD::printMessage("trying to import past number of frames");
        return 12;
    }
    fs::path path;
    if (!scriptRelativePath(name, fileName, path)) {
        QV_STD::printMessage("Import refused: '%s' is not a relative path inside the module file's folder",
                             fileName != nullptr ? fileName : "");
        return 12;
    }
    auto imported = std::make_unique<QV_WaveSource>();
    imported->depth = depth + 1;
    QV_WaveFileReference reference;
    // No progress pointer is passed, so a nested load leaves the outer display alone.
    if (const int result = loadWaveSource(*imported, reference, nullptr, path.c_str()); result != 0) {
        QV_STD::printMessage("Wave Import error: %d", result);
        return 12;
    }
    QV_STD::printMessage("Loaded %s", fileName);
    const int64_t available = int64_t(imported->frameCount);
    if (available < fromTo) {
        QV_STD::printMessage("Wave has fewer frames than From");
        return 6;
    }
    if (available < int64_t(fromTo) + count) {
        QV_STD::printMessage("Wave has fewer frames than End, adjusting accordingly");
        // For example, a file of 10 frames read from 8 with a count of 4 delivers 2, and the
        // remaining target frames stay as they are.
        count = int32_t(available - fromTo);
    }
    if (imported->samplesPerFrame < 2) return 7;

    const uint32_t m = imported->samplesPerFrame;
    // Source samples per target sample: if the source frame is a quarter as long, the step is 0.25
    // and each sample is repeated four times, with no interpolation between neighbours.
    const float step = float(m) / float(kFrameSize);
    float* targetBuffer = buffer(target);
    float stretched[kFrameSize];
    for (int32_t i = 0; i < count && first + i < maxFrames; ++i) {
        const float* from = imported->data + size_t(fromTo + i) * m;
        float position = 0.0f;
        // The position is a running float sum, so rounding could carry it past the frame; the
        // limit of m - 1 keeps the read inside.
        for (int s = 0; s < kFrameSize; ++s, position += step)
            stretched[s] = from[std::min(uint32_t(position), m - 1)];
        blendSamples(targetBuffer + size_t(first + i) * kFrameSize, stretched, kFrameSize, blend);
    }
    return 0;
}

// Writes the first numFrames frames of the source buffer as a WAV. Refusals are only printed and
// the function returns nothing, so a script carries on after them.
void QV_WavLoader::exportFrames() {
    fs::path path;
    const bool inside = scriptRelativePath(name, fileName, path);
    QV_STD::printMessage("Wave path: '%s'", inside ? path.c_str() : (fileName != nullptr ? fileName : ""));
    if (!exportAllowed) {
        QV_STD::printMessage("Export skipped: a wavetable source being loaded writes no files");
        return;
    }
    // The order of the tests matters: path is filled only when the name lies inside the folder,
    // and an existing file is opened for inspection only after the name and extension have passed.
    if (!inside || !hasWaveExtension(path) || !isReplaceableWave(path)) {
        QV_STD::printMessage("Export refused: '%s' must be a new or WAV file with the extension .wav inside the "
                             "module file's folder",
                             fileName != nullptr ? fileName : "");
        return;
    }
    QV_WaveFileReference reference;
    reference.frameCount = uint32_t(numFrames);
    reference.samplesPerFrame = kFrameSize;
    reference.checksum = 0;
    writeWaveFile(path.c_str(), reference, message, buffer(source));
}
