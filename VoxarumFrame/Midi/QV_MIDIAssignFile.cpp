// Reading and writing the assignment file. All instances of a process share the file lock (held while a file is
// read or written) and the write counter; the file lock is always taken before a map's lock.
#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <cstring>
#include <string>
#include <vector>

#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "VoxarumFrame/Filesystem/QV_WriterLeftovers.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Text/QV_TextScanner.h"

namespace {

constexpr unsigned kMakersFolderKind = 8;
constexpr size_t kAssignFieldSize = 128;

std::mutex& fileLock() {
    static std::mutex lock;
    return lock;
}

// Separate from the file lock, so asking for the count does not wait while a file is read or
// written.
std::mutex& writeCountLock() {
    static std::mutex lock;
    return lock;
}

int32_t writeCount = 0;

// Stores one page line in the slot at pageIndex. Index and count move only for a line that
// converts fully, and parseText starts the index at 0, so the first good line replaces the old
// pages and a text without one keeps them.
void readPageLine(const char* line, MidiAssignPage* pages, int& pageIndex, int32_t& numberOfPages) {
    QV_STD::printMessage("PAGE! %s", line);
    int id = 0, left = 0, right = 0, up = 0, down = 0;
    char name[kAssignFieldSize] = {};
    const int results =
        QV_STD::SScanfBounded(line, kAssignFieldSize, "Page%d:%s, %d, %d, %d, %d", &id, name, &left, &right, &up, &down);
    if (results != 6) {
        QV_STD::printMessage("%d results", results);
        return;
    }
    QV_STD::printMessage("result: Page id %d, %s, %d, %d, %d, %d ", id, name, left, right, up, down);
    // With 126 pages stored, the next line fills slot 126 and makes index and count 127; the line
    // after that goes to slot 127, and both stay at 127.
    MidiAssignPage& page = pages[pageIndex];
    page = MidiAssignPage{};
    // Cut to the field, which stays terminated.
    const size_t nameLength = strnlen(name, MidiAssignPage::kNameSize - 1);
    std::memcpy(page.name, name, nameLength);
    page.name[nameLength] = 0;
    page.pageId = static_cast<uint8_t>(id);
    page.leftPage = static_cast<uint8_t>(left);
    page.rightPage = static_cast<uint8_t>(right);
    page.upPage = static_cast<uint8_t>(up);
    page.downPage = static_cast<uint8_t>(down);
    // Lines past the last counted page keep overwriting the scratch slot.
    pageIndex = pageIndex < MidiAssignMap::kMaxPages - 1 ? pageIndex + 1 : MidiAssignMap::kMaxPages;
    numberOfPages = pageIndex;
}

}  // namespace

// headerLength_ is 0 until the text has been built, so later calls do nothing. The text starts
// with "//", which parseAssign passes over without an error message.
void MidiAssignMap::buildHeader() {
    if (headerLength_ == 0) headerLength_ = QV_STD::sprintf(header_, "// %s %s %s\n\n\n", "Global", "MidiCC", "Map");
}

// Returns false with the tables untouched when the file is missing, empty or too large. True means
// that the text went to parseText, not that a line in it was usable.
bool MidiAssignMap::readFile(const boost::filesystem::path& path, QV_IParameterProvider* provider) {
    buildHeader();
    std::lock_guard<std::mutex> lock(fileLock());
    QV_STD::printMessage("READING midiAssignFile");
    // Until the first assignment is saved there is no file, which is no error of the file's view to report.
    boost::system::error_code error;
    if (boost::filesystem::status(path, error).type() == boost::filesystem::file_not_found) {
        QV_STD::printMessage("No midiassign-file");
        return false;
    }
    QV_FileView::FileMap view(path.string());
    if (view.size() == 0) {
        QV_STD::printMessage("No midiassign-file");
        return false;
    }
    if (view.size() > kMaxFileSize) {
        QV_FormattedLog::print("ERROR: midiassign-file '{}' is too large ({} bytes)", path.string(), view.size());
        return false;
    }
    // parseText needs a terminating zero, which the bytes of the view need not have, hence the
    // copy. A zero byte inside the file ends the text there.
    const std::string text(reinterpret_cast<const char*>(view.data()), view.size());
    parseText(text.c_str(), provider);
    return true;
}

// One Edit spans the whole text, so snapshots go on showing the old tables until the last line is
// in. It locks the map, so the caller must not hold an Edit already.
void MidiAssignMap::parseText(const char* text, QV_IParameterProvider* provider) {
    Edit edit(*this);
    numberOfAssigns_.store(0, std::memory_order_release);
    int pageIndex = 0;
    QV_TextScanner scanner(text, false);
    char line[kMaxLineLength + 1];
    while (scanner.nextLine(line, kMaxLineLength) > 0) {
        if (line[0] == 'P') {
            readPageLine(line, pages_, pageIndex, numberOfPages_);
            continue;
        }
        // parseAssign leaves mode and type alone when it does not know their names; a fresh record
        // makes them 0 instead of the previous line's values.
        MidiAssignRecord record{};
        if (!parseAssign(line, record, provider)) continue;
        // With 1023 records counted, the slot is 1023, the scratch one: the record is written
        // there and setNumberOfMIDIassigns cuts 1024 back to 1023.
        const int slot = getNumberOfMIDIassigns();
        MidiAssignRecord& target = assigns_[slot];
        target.channel = record.channel;
        target.controller = record.controller;
        target.parameterId = record.parameterId;
        target.mode = record.mode;
        target.page = record.page;
        target.type = record.type;
        target.fromText = record.fromText;
        target.pageBound = record.pageBound;
        setNumberOfMIDIassigns(slot + 1);
    }
}

bool MidiAssignMap::writeFile(const boost::filesystem::path& path, QV_IParameterProvider* provider) {
    buildHeader();
    std::lock_guard<std::mutex> lock(fileLock());
    QV_WriterLeftovers::removeTemporariesOf(path);
    QV_ReplacingFile file(path);
    if (!file.isOpen()) {
        QV_STD::printMessage("Can't open midiAssignFile for writing");
        return false;
    }
    QV_STD::printMessage("WRITING midiAssignFile");
    file.write(header_, size_t(headerLength_));

    // The audio thread may learn meanwhile: write what the tables held at one moment.
    std::vector<MidiAssignRecord> records;
    std::vector<MidiAssignPage> pages;
    {
        // A plain lock instead of an Edit, since nothing changes and an Edit would publish when it
        // ends. Formatting and disk work come after its release, so the audio thread's try-lock is
        // refused just while the tables are copied.
        std::lock_guard<std::mutex> mapLock(lock_);
        records.assign(assigns_, assigns_ + getNumberOfMIDIassigns());
        pages.assign(pages_, pages_ + numberOfPages_);
    }

    char line[kLineBufferSize];
    auto writeLine = [&](int length) {
        if (file.write(line, size_t(length)) != size_t(length))
            QV_STD::printMessage("write bytes to midimap file failed a bit");
    };
    if (!pages.empty()) {
        QV_STD::printMessage("// writing PAGE Layout\n\n");
        for (const MidiAssignPage& page : pages) {
            char name[MidiAssignPage::kNameSize] = {};
            std::memcpy(name, page.name, sizeof name - 1);
            writeLine(QV_STD::snprintf(line, sizeof line, "Page%d:%s, %d, %d, %d, %d\n", page.pageId, name,
                                       page.leftPage, page.rightPage, page.upPage, page.downPage));
        }
    }
    if (!records.empty()) {
        QV_STD::printMessage("// writing Controller List\n\n");
        for (const MidiAssignRecord& record : records) writeLine(writeAssign(line, sizeof line, record, provider));
    }
    if (!file.commit()) {
        QV_FormattedLog::print("ERROR: Can't replace midiAssignFile '{}': {}", path.string(), file.error());
        return false;
    }
    // Raised after the commit, so an editor that sees the new count finds the new file. A failed
    // commit leaves the count alone.
    std::lock_guard<std::mutex> countLock(writeCountLock());
    ++writeCount;
    return true;
}

// The file name is made of manufacturer and sub: "maker" and "synth" give
// com.maker.synth.midiassign.txt. main serves just the folder search.
std::optional<boost::filesystem::path> getMidiAssignPath(const char* manufacturer, const char* main, const char* sub) {
    std::optional<boost::filesystem::path> folder =
        QV_FilesystemSupport::findDirectory(kMakersFolderKind, 0, manufacturer, main, sub, 0);
    if (!folder) return std::nullopt;
    return *folder / fmt::format("com.{}.{}.midiassign.txt", manufacturer, sub);
}

// The count covers the writes of all maps in the process, so a change does not tell which map
// wrote.
int getFileWriteCount() {
    std::lock_guard<std::mutex> lock(writeCountLock());
    return writeCount;
}
