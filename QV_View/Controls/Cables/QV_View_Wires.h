#pragma once
// Patch cables. A cable is the picture of one modulation routing: an input jack (QV_View_WireIn, one modulation
// destination slot) is connected while the source selector bound to its first port names a source whose output
// jack (QV_View_WireOut, named "Wire@" plus the source name) exists. One input, the wire boss, also holds the two
// text parameters that keep which cables are chained and which colour each has, so that they travel with the patch.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_ViewCompressedImageData.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"

class QV_IMenuBuilder;
class QV_KeyValueList;
class QV_View_WireIn;

// State every cable of the process shares; GUI thread only.
struct QV_WireShared {
    int colourCounter = 0;
    int64_t colourSeed = 0;
    bool seeded = false;
    bool cableDrag = false;
    bool newCable = false;
    bool cloning = false;
    QV_View_WireIn* menuWire = nullptr;
    // Microseconds of a steady clock; replaceable so that the click test does not depend on time passing.
    int64_t (*clock)() = nullptr;

    static QV_WireShared& get();
    int64_t now() const;
    // The next colour of the counter, 0..5.
    int nextColour() { return ((++colourCounter) % 6 + 6) % 6; }
};

// The jack of either end: the "WirePlug" graphic, the "Ring" fill and the "Inner" frame (slots 0 and 1 of both).
void drawWireJack(QV_ViewControl& control, QV_Context* context);
// The theme colour "WireC1".."WireC6" of a cable colour index 0..5; null when the theme lacks it.
QV_Colour* wireCableColour(const QV_ViewControl& control, int index);
// The edit-mode menu of either end begins with its name when it is opened here; null without an editor.
QV_IMenuBuilder* beginWireEditMenu(QV_ViewControl& control, vecT<float> point, bool open);
// The centre of a control's bounds.
vecT<float> wireJackCentre(const QV_ViewControl& control);

class QV_View_WireOut : public QV_ViewControl {
public:
    static constexpr int kPathRoom = 128;

    QV_View_WireOut(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_WireOut() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    const char* getTypeName() const override { return "Wire Out"; }
    void reconnectParameters(int module, bool withSiblings) override;
    void doubleClick(vecT<float>, uint32_t) override {}
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    // Nothing to do on the ticks: the timer leaves the editor's schedule until something wakes it.
    void timer() override { sleepTimer(); }
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void draw(QV_Context* context) override;
    void drawAsOverlay(QV_Context* context) override;

    virtual void setWireColour(QV_Colour* colour);
    virtual QV_Colour* getWireColour() const;
    virtual void updatePath(bool recompute);
    // The path's box, or the control's bounds while there is no path.
    virtual void getPaintBounds(QV_Rect* out);

    // The source this output serves: its name after "Wire@"; empty when the name lacks the prefix.
    std::string sourceName() const;

    bool moveAll = false;
    vecT<float> path[kPathRoom]{};
    int pathCount = 0;
    int colourIndex = 0;

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    vecT<float> dragStart{};
    vecT<float> dragEnd{};
};

class QV_View_WireIn : public QV_ViewControl {
public:
    static constexpr int kPathRoom = 256;
    static constexpr int kMaxColourEntries = 128;
    static constexpr int kOrphanScratch = 500;
    enum Port : int { kWireParam = 0, kWireSeqText = 1, kWireColourText = 2 };

    struct TableEntry {
        char id[8] = {};
        QV_View_WireIn* input = nullptr;
    };

    QV_View_WireIn(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_WireIn() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    const char* getTypeName() const override { return "Wire In"; }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    void timer() override;
    void draw(QV_Context* context) override;
    void drawAsOverlay(QV_Context* context) override;
    void boundsChanged() override { updatePath(true); }
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void overlayListChanged(QV_ViewControl** list, void** swaps, bool inserted, bool raise) override;

    // Boss operations; on other inputs they find no table and do nothing.
    virtual void updateWireParameters(QV_View_WireIn* changed);
    virtual void storeWireColour(QV_View_WireIn* changed);
    virtual void notifyBossAboutWireColourRemoval(QV_View_WireIn* removed);
    virtual QV_View_WireIn* findWire(const char* id);
    virtual void reSequenceWires();
    virtual void removeOrphanWires();
    virtual void setWireColour(QV_Colour* colour);
    virtual void pickNewColour();
    virtual void updatePath(bool recompute);
    virtual void invalidatePath();
    virtual const vecT<float>* getPath(int* count) const;
    virtual void getPaintBounds(QV_Rect* out);
    // The cable lit per pixel, at once (the paint worker's painter).
    virtual void paintWireShaded(QV_Context* context);
    void setCacheBusy(bool busy);
    bool isCacheBusy();
    // Queues a shaded paint job of the cable (Part of the paint worker).
    void requestCacheUpdate();

    // A connected input shows a cable: its source value names an existing output.
    bool isConnected() const { return source_ != nullptr && sourceValue_ != 0; }
    QV_View_WireOut* getSource() const { return source_; }
    QV_View_WireIn* getChainLink() const { return chainLink_; }
    QV_View_WireIn* getBoss() const { return boss_; }
    const char* getWireId() const { return wireId_; }
    int getColourIndex() const { return colourIndex_; }
    int getSourceValue() const { return sourceValue_; }
    bool isSequenced() const { return sequenced_; }
    const char* getSequenceText() const { return sequence_.get(); }
    const char* getColourMapText() const { return colourMapText_.get(); }
    const std::vector<TableEntry>& getWireTable() const { return table_; }
    // The cached image and its lock, shared with the paint worker.
    std::mutex& cacheMutex() { return cacheMutex_; }
    QV_ViewCompressedImageData& cachedImage() { return cachedImage_; }
    // The GUI scale the cached image was rendered at (its runs are in device pixels); under cacheMutex().
    float& cachedImageScale() { return cachedScale_; }
    // What the outputs' edit menu lists: the source names while there is no "ModulationMenu" list.
    const std::vector<std::string>* menuSourceNames() {
        return getParamInfo(kWireParam) && !sourceMenu_ && sourceMin_ <= sourceMax_ && !sourceNames_.empty()
                   ? &sourceNames_
                   : nullptr;
    }
    // Fills the menu with the source items; answers the menu table's number of the checked one (0: none), the
    // item the menu opens on.
    virtual int addSourceMenuItems(int menu);

    // The start value of every input's colour: the seed's next step, mod 6 as 0..5.
    static int colourFromSeed(int64_t& seed);

protected:
    // The output named "Wire@" plus the source name at the position; null when there is none.
    QV_View_WireOut* findSourceOutput(int value) const;
    void setColourIndex(int index, bool slotEmptyWhenMissing);
    void joinOverlay(bool join);
    void setSourceValue(float value, bool withUndo);
    void sendColourMap();
    // Takes every link of the tree hanging from the root out of the list.
    void removeWireChain(QV_KeyValueList& links, const std::string& rootId);
    void bossSetUp();
    void viewInitialized();
    void registerWithBoss(QV_View_WireIn* boss);
    void findBossLate();
    void sendText(int port, char* buffer);
    void readStylePreferences();
    void createSourceClones();
    void handlePlugMoved(QV_View_WireIn* moved, QV_View_WireIn* target);

private:
    std::mutex cacheMutex_;
    int64_t pressTime_ = INT64_MIN;
    std::vector<std::string> sourceNames_;
    QV_NamedEntryRegistry::Entry* sourceMenu_ = nullptr;
    int sourceMin_ = 0, sourceMax_ = 0, sourceDefault_ = 0;
    int sourceValue_ = 0;
    QV_View_WireOut* source_ = nullptr;
    QV_View_WireIn* chainLink_ = nullptr;
    QV_View_WireIn* boss_ = nullptr;
    vecT<float> start_{}, end_{};
    vecT<float> path_[kPathRoom]{};
    int pathCount_ = 0;
    char wireId_[4] = {};
    bool pendingLookup_ = false;
    bool plugDragged_ = false;
    bool pressActive_ = false;
    std::vector<TableEntry> table_;
    std::unique_ptr<char[]> sequence_;
    size_t sequenceCapacity_ = 0;
    std::unique_ptr<char[]> colourMapText_;
    size_t colourMapCapacity_ = 0;
    std::unique_ptr<QV_KeyValueList> colourMap_;
    bool resequencePending_ = false;
    bool cacheBusy_ = false;
    int colourIndex_ = 0;
    bool sequenced_ = false;
    QV_ViewCompressedImageData cachedImage_;
    float cachedScale_ = 1.0f;

};
