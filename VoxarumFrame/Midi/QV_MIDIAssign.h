#pragma once
// MIDI controller assignments: which controller (channel, number) drives which engine parameter, how (mode), as
// what kind of controller (type) and on which page. Each preference store owns one map; the engine side writes
// the product's assignment file "com.<manufacturer>.<sub>.midiassign.txt" in the maker's folder after every
// change and counts the writes, the editor side re-reads the file when the count moved.
//
// Threads: the main thread reads files and edits the working tables under the map's lock (Edit). The audio
// thread never reads the working tables: it reads the last published copy through a Snapshot, which takes no lock
// and allocates nothing, and learns new assignments through a non-blocking Edit. Every Edit publishes the
// working tables when it ends, so a reader sees either the state before an edit or the state after it.

#include <boost/filesystem/path.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class QV_IParameterProvider;
struct QV_ParameterInfo;

struct MidiAssignRecord {
    uint8_t channel = 0;      // 1 to 16; 0 matches every channel
    uint8_t controller = 0;   // 0 to 127
    int32_t parameterId = 0;  // -1: no parameter
    uint8_t mode = 0;         // entry of kQV_AssignModeNames
    uint8_t page = 0;         // 0: none
    uint8_t type = 0;         // entry of kQV_ControllerTypeNames
    uint8_t fromText = 0;     // 1: read from a text line, 0: made by MIDI learn
    uint8_t pageBound = 0;    // 1: acts only while its page is the current page
};

struct MidiAssignPage {
    static constexpr int kNameSize = 24;  // at most 23 characters

    char name[kNameSize] = {};
    uint8_t pageId = 0;
    uint8_t leftPage = 0;  // neighbour page ids, 0: none
    uint8_t rightPage = 0;
    uint8_t upPage = 0;
    uint8_t downPage = 0;
};

class MidiAssignMap {
public:
    static constexpr int kRecordSlots = 1024;  // the last slot is scratch, never counted
    static constexpr int kMaxAssigns = kRecordSlots - 1;
    static constexpr int kPageSlots = 128;
    static constexpr int kMaxPages = kPageSlots - 1;
    static constexpr int kMaxLineLength = 127;
    static constexpr size_t kLineBufferSize = 512;
    static constexpr size_t kMaxFileSize = 1u << 20;  // larger files are refused unread

    // Holds the map's lock while the working tables change and publishes them when it ends. The blocking form is
    // for the main thread; the try form never waits (audio thread): without the lock it does nothing, and when a
    // reader still holds the copy it would overwrite, the publication waits for a later Edit or Snapshot. Do not
    // start an Edit on a thread that holds a Snapshot of the same map in the blocking form.
    class Edit {
    public:
        explicit Edit(MidiAssignMap& map);
        Edit(MidiAssignMap& map, std::try_to_lock_t);
        ~Edit();
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;
        bool ownsLock() const { return lock_.owns_lock(); }

    private:
        MidiAssignMap& map_;
        std::unique_lock<std::mutex> lock_;
        bool mayWait_;
    };

    // The last published tables, stable while the snapshot lives. Lock-free and allocation-free; keep it for no
    // longer than one processing block, and make none while the same thread holds an Edit of the map (it may
    // finish a publication that an audio-thread Edit had to leave, with a try-lock of the map's lock).
    class Snapshot {
    public:
        explicit Snapshot(MidiAssignMap& map);
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

        const MidiAssignRecord* assigns() const;
        int numberOfAssigns() const;
        const MidiAssignPage* pages() const;
        int numberOfPages() const;

    private:
        MidiAssignMap& map_;
        int buffer_;
    };

    MidiAssignMap();
    ~MidiAssignMap();
    MidiAssignMap(const MidiAssignMap&) = delete;
    MidiAssignMap& operator=(const MidiAssignMap&) = delete;

    // The working tables: read them on the main thread, or under an Edit; change them only under an Edit.
    MidiAssignRecord* getAssigns() { return assigns_; }
    int getNumberOfMIDIassigns() const { return numberOfAssigns_.load(std::memory_order_acquire); }
    MidiAssignPage* getPages() { return pages_; }
    int getNumberOfPages() const { return numberOfPages_; }

    // Caller holds an Edit. Counts above 1023 (negative ones too) become 1023 with a log line.
    void setNumberOfMIDIassigns(int count);
    // The first record of the parameter whose mode is not one of the two "selected" modes, or null.
    MidiAssignRecord* findAssign(int parameterId);
    // Caller holds an Edit. Appends a copy; refused with a log line when 1023 records are counted.
    void addAssign(const MidiAssignRecord& record);
    // Take the lock themselves: every record of the parameter, or the one record at that address, is removed and
    // the records after it keep their order.
    void removeAssign(int parameterId);
    void removeAssignAt(const MidiAssignRecord* record);

    // Replaces the records (and, when the text has page lines, the pages) from an assignment file.
    bool readFile(const boost::filesystem::path& path, QV_IParameterProvider* provider);
    void parseText(const char* text, QV_IParameterProvider* provider);
    // Replaces the file; every successful write raises getFileWriteCount by one.
    bool writeFile(const boost::filesystem::path& path, QV_IParameterProvider* provider);

private:
    struct Published;

    void buildHeader();
    // Map's lock held. False when the copy a reader still holds would have to be overwritten and mayWait is false.
    bool publish(bool mayWait);
    void publishIfPending();
    void removeSlot(int index);

    std::mutex lock_;
    MidiAssignRecord* assigns_;
    std::atomic<int32_t> numberOfAssigns_{0};
    MidiAssignPage* pages_;
    int32_t numberOfPages_ = 0;
    char header_[128] = {};
    int32_t headerLength_ = 0;

    std::unique_ptr<Published[]> published_;
    std::atomic<int> current_{0};
    std::atomic<int> readers_[2] = {};
    std::atomic<bool> pending_{false};
};

// The assignment file of a product, or nothing when the maker's folder cannot be had.
std::optional<boost::filesystem::path> getMidiAssignPath(const char* manufacturer, const char* main, const char* sub);
// One assignment line into record (the line is changed in place); false for a line that is no assignment or
// names a module or parameter the provider does not have.
bool parseAssign(char* line, MidiAssignRecord& record, QV_IParameterProvider* provider);
// One assignment line as the file holds it, line feed included; returns its length.
int writeAssign(char* line, size_t capacity, const MidiAssignRecord& record, QV_IParameterProvider* provider);
// The parameter of that module whose short name or one of whose aliases is parameterName.
QV_ParameterInfo* findParameter(QV_IParameterProvider* provider, const char* moduleName, const char* parameterName);
int getFileWriteCount();
