#pragma once
// Clipboard contents: items that each describe one copied or dragged thing in several typed forms (entries),
// some of them promises that are produced only when a reader asks. Main thread only.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "QV_Files/Clipboard/QV_ClipboardTypes.h"
#include "QV_Files/Clipboard/QV_UserDataMixIn.h"
#include "VoxarumFrame/Geometry/vecT.h"

class ModulePresetList;
struct DropFeedback;

namespace QV_Clipboard {

// Entry kinds.
constexpr int kEntryPath = 1;
constexpr int kEntryData = 2;
constexpr int kEntryString = 3;

// User-data keys.
extern const std::string kUD_DropName;
extern const std::string kUD_PromisedPath;

class Item;

// Produces promised content on request (the preset browser view).
class Promiser {
public:
    virtual ~Promiser() = default;
    virtual std::optional<boost::filesystem::path> promisePath(Item& item, Type type,
                                                               const boost::filesystem::path& folder) = 0;
    virtual std::optional<std::vector<uint8_t>> promiseData(Item& item, Type type) = 0;
    virtual std::optional<std::string> promiseString(Item& item, Type type) = 0;
};

using PathFunction =
    std::function<std::optional<boost::filesystem::path>(Item&, const boost::filesystem::path& folder)>;
using Payload = std::variant<boost::filesystem::path, std::vector<uint8_t>, std::string, Promiser*, PathFunction>;

struct Entry {
    int kind = 0;
    Type type = kNone;
    bool promised = false;
    Payload payload;
};

struct Filter {
    std::optional<int> kind;
    std::vector<Type> types;  // empty: any type
    std::optional<bool> promised;

    bool matches(const Entry& entry) const;
};

class Item : public QV_UserDataMixIn {
public:
    void addPath(const boost::filesystem::path& path, Type type);
    void addString(const std::string& text, Type type);
    void addPromise(Promiser* promiser, int kind, Type type);
    // The product and sub-product when the list's preset kind is bound to a product, then its short module type.
    void addModuleInfo(const ModulePresetList& list);

    Entry* findEntry(const Filter& filter);
    const Entry* findEntry(const Filter& filter) const;
    // The path of the first plain (not promised) path entry of the type; no type means the first entry's type.
    std::optional<boost::filesystem::path> getPath(std::optional<Type> type = std::nullopt) const;
    // The text of the first plain text entry of the type (entry kind as asked); no type means any type.
    std::optional<std::string> findString(std::optional<Type> type, int entryKind = kEntryString) const;
    // Asks the promiser of the item's promised path entry of the type to write its file into the folder; the path
    // written, or none when there is no such entry or nothing was written.
    std::optional<boost::filesystem::path> fulfilPromise(const boost::filesystem::path& folder, Type type);
    // 3 without a short module type; else the compatibility of the item's product and module with the list's.
    int getShortModuleType(const ModulePresetList& list) const;

    const std::vector<Entry>& getEntries() const { return entries_; }

private:
    void addEntry(int kind, Type type, bool promised, Payload payload);

    std::vector<Entry> entries_;
};

class Clipboard;

// A control from which items are dragged: it fills the drag's clipboard when the drag starts and says what a
// target may do with the items.
class Initiator {
public:
    virtual ~Initiator() = default;
    virtual void writeItems(Clipboard* clipboard) = 0;
    virtual int getAllowedOperations() = 0;
};

class Clipboard {
public:
    // --- Drags: emptied for every new drag, which remembers the control it started from.
    // Destroys all items, forgets the initiator and the allowed operations.
    void clear() {
        items_.clear();
        initiator_ = nullptr;
        allowedOperations_ = 0;
    }
    void setInitiator(Initiator* initiator) { initiator_ = initiator; }
    Initiator* getInitiator() const { return initiator_; }

    Item& addItem(const Item& item);
    // For every item in order that holds a matching entry: the item and its first matching entry.
    std::vector<std::pair<Item*, Entry*>> findEntries(const Filter& filter);
    // The paths of the plain (not promised) path entries whose kind the list takes as its presets (or one of the
    // given kinds), in clipboard order.
    std::vector<std::string> getCompatiblePresetPaths(const ModulePresetList& list,
                                                      const std::optional<std::vector<int>>& kinds = std::nullopt);
    const std::vector<Item>& getItems() const { return items_; }
    int getAllowedOperations() const { return allowedOperations_; }
    void setAllowedOperations(int operations) { allowedOperations_ = operations; }

private:
    std::vector<Item> items_;
    int allowedOperations_ = 0;
    Initiator* initiator_ = nullptr;
};

}  // namespace QV_Clipboard

namespace QV_DragDrop {

// What a drag brings to a drop target: its clipboard and the modifier flags of the drag.
class SessionCore;

class Session {
public:
    QV_Clipboard::Clipboard* getClipboard() { return &clipboard_; }
    // The drag's state in the editor view when the session is the view's current one; null for a bare session.
    SessionCore* getCore() const { return core_; }
    void setCore(SessionCore* core) { core_ = core; }
    int getFlags() const { return flags_; }
    void setFlags(int flags) { flags_ = flags; }
    // While on, copying is preferred to moving where both are offered.
    void setAlternateOperation(bool on) { alternateOperation_ = on; }

    // Picks one of the offered operations (1 unpack, 2 move, 4 copy, 16, 32) that the clipboard's source allows,
    // stores it here and in the feedback, and answers it; 0 when none fits. preferMove: every item lies on the
    // target's volume, so moving is the natural choice unless the alternate operation is on.
    int chooseOperation(DropFeedback& feedback, int offered, bool preferMove);
    // The operation chosen last.
    int getOperation() const { return operation_; }

    // --- What the view manager's drag entry points need: the drag position and the operation a receiver chose.
    void setOperation(int operation) { operation_ = operation; }
    void reset() { operation_ = 0; }
    vecT<float> getPosition() const { return position_; }
    void setPosition(vecT<float> position) { position_ = position; }

private:
    QV_Clipboard::Clipboard clipboard_;
    int flags_ = 0;
    int operation_ = 0;
    bool alternateOperation_ = false;
    vecT<float> position_{};
    SessionCore* core_ = nullptr;
};

// A control or service that takes drops: entered, asked for its operation while the drag moves over it, told
// when the drag leaves, and asked to take the drop.
class Receiver {
public:
    virtual ~Receiver() = default;
    virtual void dragEnter(Session* session) { (void)session; }
    // The drag operation the receiver would perform now; 0 for none.
    virtual int dragUpdate(Session* session) {
        (void)session;
        return 0;
    }
    virtual void dragExit(Session* session) { (void)session; }
    virtual bool drop(Session* session) {
        (void)session;
        return false;
    }
    // Whether one of the receiver's own jobs runs (the sound-set archive installer's install, pack or verify).
    virtual bool isOperationRunning() const { return false; }
};

}  // namespace QV_DragDrop
