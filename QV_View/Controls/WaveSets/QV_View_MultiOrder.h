#pragma once
// A strip of 16 slots showing the waves of a linked wave-set editor as thumbnails: picks the selected wave,
// reorders waves by dragging, morphs the waves between two, duplicates and exchanges them. The editor owns the
// waves; the strip keeps only what it draws and pulls one preview per timer tick.
#include <cstdio>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_Multipoint;

class QV_View_MultiOrder : public QV_ViewControl {
public:
    static constexpr int kSlots = 16;
    static constexpr int kPreview = 20;
    static constexpr int kAttachCommand = 16;
    enum DragMode : int { kSelect = 0, kReorder = 1, kMorph = 2 };
    // Context-menu items; each entry carries (item << 16) | kMenuCommand.
    enum MenuItem : int { kMorphItem = 1, kDuplicateItem = 2, kExchangeItem = 3 };
    static constexpr int kMenuCommand = 5;

    QV_View_MultiOrder(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_MultiOrder() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "MultiOrder"; }
    void setParameterValue(int port, const void* value) override { (void)port, (void)value; }
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    void boundsChanged() override { layoutSlots(); }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    void timer() override;
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;

    // Called by the linked editor.
    void markWaveChanged(int index);
    void setSelectedWave(int index);
    // The editor goes: forget it without calling it.
    void clientGone(QV_View_Multipoint* gone);
    // Detaches the old editor and links the new one (null: none).
    void linkClient(QV_View_Multipoint* next);
    QV_View_Multipoint* getClient() const { return client; }
    // The slot whose rectangle holds the point (edges included), -1 for none.
    int slotAt(vecT<float> point) const;
    void layoutSlots();

    float slotX[kSlots];
    float slotHome[kSlots];
    QV_Rect slotRect[kSlots];
    int waveChanged[kSlots] = {};
    int changedCount = 0;
    int menuWave = -1;
    int selectedWave = 0;
    int shownWave = 0;
    int insertIndex = 0;
    int sweepDelay = 0;
    float preview[kSlots][kPreview];

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    vecT<float> lastMouse{0.0f, 0.0f};
    int dragMode = kSelect;
    QV_View_Multipoint* client = nullptr;

    void placeSlot(int i);
    void markRange(int a, int b);
    void runMenuItem(int item);
};
