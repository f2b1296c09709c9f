#pragma once
// The rack of modulation-matrix slots ("ModMatrixRack"): one slot view per matrix module "MM1", "MM2", ...,
// cloned from a prototype pane and re-bound to its own slot module. It shows the assigned slots filtered and
// sorted, then the partly assigned ones, then one empty slot for a new assignment; it closes the gap an emptied
// slot leaves and deletes a slot from the slot's delete button, each as one undo step. Main thread only, apart
// from the sort-mode port's value, which is taken over on the timer.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Containers/QV_View_StackedRack.h"

class QV_View_Interface;
class QV_View_Pane;

namespace QV_View_ModMatrixRack {

struct SlotInfo {
    int32_t module, source, via, dest, sh;
    bool isEmpty() const { return source == 0 && via == 0 && sh == 0 && dest == -1; }
    bool isComplete() const { return source != 0 && dest != -1; }
};

enum SortMode : int32_t { kBySlot = 0, kBySource = 1, kByTarget = 2, kByVia = 3 };

// The engine's slot layout, found once, with the filter and sort settings.
class Cache {
public:
    using Compare = std::function<bool(const SlotInfo&, const SlotInfo&)>;
    struct Lists {
        std::vector<SlotInfo> sorted, unsorted, hidden;
    };

    explicit Cache(QV_ViewControl& rack);
    void findMatrixModules();
    void findMatrixTargets();
    void updateFilter();
    Lists classifySlots();
    std::vector<SlotInfo> sortedSlots();
    Compare sortFunctionByMode(int32_t mode);
    int slotValue(int module, int offset);
    std::string targetModuleName(int module);
    SlotInfo readSlot(int module);
    int32_t sortMode() const { return portSortModeBound ? portSortMode.load() : altSortMode; }
    // The engine index of the module's first parameter; -1 when it has none.
    int firstParameterOf(int module) const;
    int parametersPerSlot() const;
    QV_View_Interface* engine() const;

    QV_ViewControl& rack;
    std::atomic<int32_t> portSortMode{0};
    bool portSortModeBound = false;
    int32_t altSortMode = 0;
    int slotCount = 0;
    int firstSlotModule = -1;
    int sourceOffset = 0, viaOffset = 0, dest1Offset = 0, activeOffset = 0, sh1Offset = 0;
    int matrixTargetStride = 0;
    int matrixTargetFirst = 0;
    std::vector<std::string> sourceFilterNames, targetFilterNames;
    int32_t filterMode = 0;
    int32_t filterTarget = 0;
    char filterText[64] = {};

private:
    std::vector<int> firstParameters_;
};

class Control : public QV_View_StackedRack {
public:
    static constexpr int kSlotPrototypeCommand = 16;
    static constexpr int32_t kReconnectItem = 0x10005;
    static constexpr uint32_t kGeneratedFlags = 0x1000000;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    Control(QV_ControlHost* host, const QV_Rect& bounds);
    ~Control() override;

    const char* getTypeName() const override { return "ModMatrixRack"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    bool connectParameterPort(int port, QV_ParameterInfo* parameter) override;
    void setParameterValue(int port, const void* value) override;
    void timer() override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    std::string_view extractItemName(const char* name, size_t length) override;
    QV_MenuDelegateResult menuDelegate_performMenu(QV_ViewControl* sender, vecT<float> point,
                                                   uint32_t modifiers) override;

    QV_View_Pane* createSlotView(int index);
    void reconnectSubviews();
    std::vector<std::string> collectSlotNames();
    void relayout();
    void registerPortListening();
    void unregisterPortListening();
    void onMatrixParameterChanged(int parameter);
    void deleteSlot(int module);
    void onVisibilityChanged();
    void onAttributeChanged(const void* member);
    // The slot module that must be reset after moving the slots after `first` up (the first empty one stops it).
    int shiftSlotsUp(int first, int end);
    void retargetAfterDelete(int deleted, int last);

    QV_View_Pane* slotPrototype = nullptr;
    bool viewInitialized = false;
    Cache cache;
    bool updating = false;
    bool portListening = false;
    std::atomic<bool> sortModeChanged{false};

private:
    std::shared_ptr<int> listenToken_;
    void resetSlot(int module);
    bool holdsDefaults(int module);
    // Every port of the slot views bound to a listened slot parameter, with that parameter's index.
    void forEachListenedPort(const std::function<void(QV_ViewControl*, int port, int parameter)>& visit);
    bool isListenedParameter(int parameter) const;
};

}  // namespace QV_View_ModMatrixRack
