#pragma once
// Clipboard contents: items that each describe one copied or dragged thing in several typed forms (entries),
// some of them promises that are produced only when a reader asks. Main thread only.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "QV_Files/Clipboard/QV_ClipboardTypes.h"
#include "QV_Files/Clipboard/QV_StringProvider.h"
#include "QV_Files/Clipboard/QV_UserDataMixIn.h"
#include "VoxarumFrame/Geometry/vecT.h"

class ModulePresetList;
class QV_Graphic;
struct DropFeedback;

namespace QV_Clipboard {

// Entry kinds.
constexpr int kEntryPath = 1;
constexpr int kEntryData = 2;
constexpr int kEntryString = 3;

// User-data keys.
extern const std::string kUD_DropName;
extern const std::string kUD_PromisedPath;
extern const std::string kUD_PathItemPosition;
extern const std::string kUD_ClipboardError;

using Bytes = std::vector<uint8_t>;

class Item;
class Clipboard;

// Produces promised content on request (the preset browser view). A promiser that goes away takes the items
// holding its promises off every clipboard of the process, so nobody calls it afterwards.
class Promiser {
public:
    virtual ~Promiser();
    virtual std::optional<boost::filesystem::path> promisePath(Item& item, Type type,
                                                               const boost::filesystem::path& folder) = 0;
    virtual std::optional<Bytes> promiseData(Item& item, Type type) = 0;
    virtual std::optional<std::string> promiseString(Item& item, Type type) = 0;
};

using PathFunction =
    std::function<std::optional<boost::filesystem::path>(Item&, const boost::filesystem::path& folder)>;
using Payload = std::variant<boost::filesystem::path, Bytes, std::string, Promiser*, PathFunction>;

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
    void addPath(boost::filesystem::path&& path, Type type);
    void addData(const Bytes& data, Type type);
    void addData(Bytes&& data, Type type);
    void addString(const std::string& text, Type type);
    void addString(std::string&& text, Type type);
    void addString(const char* text, Type type);
    void addString(const char* text, size_t length, Type type);
    void addPromise(Promiser* promiser, int kind, Type type);
    void addPromisedPath(PathFunction function, Type type);
    // The product and sub-product when the list's preset kind is bound to a product, then its short module type.
    void addModuleInfo(const ModulePresetList& list);

    Entry* findEntry(const Filter& filter);
    const Entry* findEntry(const Filter& filter) const;
    // The path of the first plain (not promised) path entry of the type; no type means the first entry's type.
    std::optional<boost::filesystem::path> getPath(std::optional<Type> type = std::nullopt) const;
    // Has the first promised path entry of the type write its file into the folder: the path written, or none.
    std::optional<boost::filesystem::path> getPromisedPath(const boost::filesystem::path& folder,
                                                           std::optional<Type> type = std::nullopt);
    // The text of the item in the type (no type: the first entry's type). The first text or data entry of the type
    // decides (data only for text kinds); without one and with readFiles, the file of the first plain path entry.
    std::optional<std::string> findString(std::optional<Type> type = std::nullopt, bool readFiles = false) const;
    // The same walk giving bytes, for any kind.
    std::optional<Bytes> findData(std::optional<Type> type = std::nullopt, bool readFiles = false) const;
    std::set<Type> getTypes() const;
    // 3 without a short module type; else the compatibility of the item's sub-product and module with the list's
    // (0 fits).
    int checkCompatibility(const ModulePresetList& list) const;
    // A first entry of the generic file kind becomes the given kind; any other item stays as it is.
    void refineFileType(Type type);
    void removeEntry(size_t index);

    // The name promised content will get, and where the item sits in its source control. The module selector
    // stores a C string as the name: both text forms are taken; a value of another type is logged and ignored.
    std::optional<std::string> getDropName() const;
    std::optional<vecT<float>> getPathItemPosition() const;

    const std::vector<Entry>& getEntries() const { return entries_; }
    // Whether an entry's content comes from the promiser.
    bool dependsOn(const Promiser* promiser) const;

private:
    friend class Clipboard;
    void addEntry(int kind, Type type, bool promised, Payload payload);
    std::optional<std::string> readTextFile(const Entry& entry) const;

    std::vector<Entry> entries_;
};

// How one dragged item looks: an icon (may be none) of the icon size beside a label.
struct DragImage {
    vecT<float> iconSize{};
    QV_Graphic* icon = nullptr;
    std::string label;
    float fontSize = 12.0f;
};

// A control from which items are dragged or copied: it fills the drag's clipboard when the drag starts and says
// what a target may do with the items. One that goes away is forgotten by every clipboard of the process.
class Initiator {
public:
    virtual ~Initiator();
    virtual void writeItems(Clipboard* clipboard) = 0;
    virtual int getAllowedOperations() = 0;
    // A drag from here ended with a move to another program; the paths are the dragged items' local files.
    virtual void itemsMovedAway(const std::vector<boost::filesystem::path>& localPaths, bool droppedOnTarget) {
        (void)localPaths;
        (void)droppedOnTarget;
    }
    // The preset lists of this name are refreshed from their database when a drag from here has ended.
    virtual std::string getPresetListName() { return {}; }
    virtual DragImage getDragImage(Item& item) {
        (void)item;
        return {};
    }
};

class Clipboard {
public:
    Clipboard();
    Clipboard(const Clipboard& other);
    Clipboard& operator=(const Clipboard& other);
    virtual ~Clipboard();

    // Destroys all items, forgets the initiator and the allowed operations; the content counts as changed.
    void clear();
    void setInitiator(Initiator* initiator) { initiator_ = initiator; }
    Initiator* getInitiator() const { return initiator_; }
    // Rises with every addItem and clear; sessions compare it to learn whether the content changed.
    uint64_t getChangeCount() const { return changeCount_; }
    // Items, initiator, allowed operations and change count of the other clipboard.
    void takeContentOf(const Clipboard& other);

    // Takes over the item's entries (the argument keeps none) and copies its user data.
    Item& addItem(Item&& item);
    Item& addItem(const Item& item);
    // For every item in order that holds a matching entry: the item and its first matching entry.
    std::vector<std::pair<Item*, Entry*>> findEntries(const Filter& filter);
    std::vector<Item*> findItems(const Filter& filter);
    Item* findItem(const Filter& filter);
    size_t countItems(const Filter& filter) const;
    std::set<Type> getTypes() const;
    // The text of the first item holding a text entry of the type (else any entry of it), files read.
    std::optional<std::string> getString(Type type);
    // The plain path of the first item holding a path entry of the type; a later item is not asked.
    std::optional<boost::filesystem::path> getPath(Type type) const;
    // The paths of the first entries matching a plain-path filter, of the items that fit the list (when given).
    std::vector<boost::filesystem::path> findCompatiblePaths(const Filter& filter, const ModulePresetList* list);
    // Per item the plain path of the first of the kinds (default: the kinds the list accepts) it holds, when the
    // item fits the list.
    std::vector<boost::filesystem::path> findCompatibleFiles(const ModulePresetList& list,
                                                             const std::optional<std::vector<Type>>& types);
    // The paths of the plain (not promised) path entries whose kind the list takes as its presets (or one of the
    // given kinds), in clipboard order.
    std::vector<std::string> getCompatiblePresetPaths(const ModulePresetList& list,
                                                      const std::optional<std::vector<int>>& kinds = std::nullopt);
    const std::vector<Item>& getItems() const { return items_; }
    std::vector<Item>& getItems() { return items_; }
    int getAllowedOperations() const { return allowedOperations_; }
    void setAllowedOperations(int operations) { allowedOperations_ = operations; }

    // A promiser or initiator goes away: every clipboard of the process drops the items it promised or forgets it.
    static void forget(const Promiser* promiser);
    static void forget(const Initiator* initiator);

private:
    std::vector<Item> items_;
    int allowedOperations_ = 0;
    Initiator* initiator_ = nullptr;
    uint64_t changeCount_ = 0;
};

}  // namespace QV_Clipboard

namespace QV_DragDrop {

// The framework's drag operations (a bit set).
namespace Operation {
constexpr int kGeneric = 1;
constexpr int kMove = 2;
constexpr int kCopy = 4;
constexpr int kLink = 8;
constexpr int kPrivate1 = 16;
constexpr int kPrivate2 = 32;
}  // namespace Operation

// The feedback of one target: how many items the operation affects, the text (with a "%1" marker, or a named
// placeholder in braces when mMessageKey names it) and the chosen operation. The default is "Not Allowed".
struct Info {
    int32_t mAffectedItems = 0;
    std::string mMessage = "Not Allowed";
    std::string mMessageArg;
    std::string mMessageKey;
    int32_t mOperation = 0;
};

class SessionCore;

// One drag as the targets see it: its clipboard, the pointer, the modifier keys (1 Shift, 2 Control, 4 Option,
// 8 Command) and the feedback of the target under the pointer, whose text the info displays show.
class Session : public QV_StringProvider {
public:
    QV_Clipboard::Clipboard* getClipboard() { return &clipboard_; }
    // The drag's state in the editor view when the session is the view's current one; null for a bare session.
    SessionCore* getCore() const { return core_; }
    void setCore(SessionCore* core) { core_ = core; }
    int getFlags() const { return flags_; }
    void setFlags(int flags) { flags_ = flags; }
    // While on, the other operation is preferred as if Option (or Command) were held.
    void setAlternateOperation(bool on) { alternateOperation_ = on; }
    vecT<float> getPosition() const { return position_; }
    void setPosition(vecT<float> position) { position_ = position; }

    // Picks the first offered operation that the clipboard's source allows: move first when preferMove unless
    // Option is held, else copy first unless Command is held; the generic operation last; 0 when none fits. The
    // choice goes into the session's and the given feedback.
    int chooseOperation(Info& info, int offered, bool preferMove);
    int chooseOperation(DropFeedback& feedback, int offered, bool preferMove);
    // The operation chosen last.
    int getOperation() const { return info_.mOperation; }
    void setOperation(int operation) { info_.mOperation = operation; }

    // Feedback. setInfo notes a text change (another message, or another argument of the same message);
    // resetInfo puts the not-allowed feedback; closeInfo empties the text when the pointer leaves or the drag
    // ends and answers the clipboard's item count.
    void setInfo(Info&& info);
    void resetInfo();
    int closeInfo();
    void setCachedInfo(Info&& info) { cachedInfo_ = std::move(info); }
    const Info& getCachedInfo() const { return cachedInfo_; }
    const Info& getInfo() const { return info_; }
    bool isInfoTextUpdated() const { return infoTextUpdated_; }
    bool takeInfoTextUpdated() {
        const bool updated = infoTextUpdated_;
        infoTextUpdated_ = false;
        return updated;
    }
    // The message with its argument: a named placeholder when a key is given, else the first "%1".
    std::string getDisplayText() const;
    std::string getInfoString() override { return getDisplayText(); }
    std::string getInfo2String() override { return {}; }

    void setWasDroppedOnTarget(bool dropped) { wasDroppedOnTarget_ = dropped; }
    bool getWasDroppedOnTarget() const { return wasDroppedOnTarget_; }

private:
    QV_Clipboard::Clipboard clipboard_;
    int flags_ = 0;
    bool alternateOperation_ = false;
    bool infoTextUpdated_ = false;
    bool wasDroppedOnTarget_ = false;
    vecT<float> position_{};
    Info info_;
    Info cachedInfo_;
    SessionCore* core_ = nullptr;
};

// A control or service that takes drops: entered, asked for its feedback while the drag moves over it, told
// when the drag leaves, and asked to take the drop.
class Receiver {
public:
    virtual ~Receiver() = default;
    virtual void dragEntered(Session* session) { session->setCachedInfo(Info()); }
    // The feedback for the pointer, the modifier keys and the clipboard now; operation 0 refuses.
    virtual Info dragUpdated(Session* session) = 0;
    virtual void dragExited(Session* session) { (void)session; }
    virtual bool performDrop(Session* session) = 0;
    // Whether one of the receiver's own jobs runs (the sound-set archive installer's install, pack or verify).
    virtual bool isOperationRunning() const { return false; }
};

}  // namespace QV_DragDrop
