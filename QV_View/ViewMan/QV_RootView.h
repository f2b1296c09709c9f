#pragma once
// The root view: the container under the edit root that holds every control a script creates, named "root" so
// that scripts can name it as parent. It is also the home of the edit mode's own settings: the layout grid, the
// values of the transform and array tools, the hot strip of edit-mode tools along its bottom edge and the edit
// menu with the editor's global options.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_ViewMan;

class QV_RootView : public QV_ViewControl {
public:
    static constexpr int kToolCount = 10;
    static constexpr float kToolStripHeight = 24.0f;
    static constexpr int kCloneModeCount = 18;
    static constexpr float kSnapDistance = 8.0f;
    static constexpr uint32_t kRootFlags = 0x10000 | 0x20000 | 0x80000 | 0x400000;
    // The command type of the root's own edit-menu entries and their item numbers.
    static constexpr int kOwnMenuType = 5;
    enum MenuItem : int {
        kShowGrid = 1,
        kGridSpacing = 2,
        kSaveChanges = 3,
        kCheckOut = 5,
        kCloning = 6,
        kConstructionHistory = 7,
        kLiveScale = 8,
        kFirstClick = 9,
        kToolKey = 10,
        kSaveOptimised = 11,
    };

    QV_RootView(QV_ViewMan* viewMan, const QV_Rect& bounds);
    bool isContainer() const override { return true; }
    const char* getTypeName() const override { return nullptr; }

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    void listenerValueChanged(int index, void* value, QV_ListenerRecord* record) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    void draw(QV_Context* context) override;
    void drawOverlay(QV_Context* context) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    // Whether a snap applies to the point; `delta` gets the pull towards the grid line on the zero side, per
    // component within 8 px, and keeps a component that does not snap.
    virtual bool snapToGrid(vecT<float> point, vecT<float>* delta);

    // The tool under the point (control coordinates), or -1 outside the strip.
    int toolAt(vecT<float> point) const;
    static const char* toolName(int index);
    static int toolKey(int index);
    static const char* cloneModeName(int mode);
    // The 18 names of the cloning modes, 32 characters each, indexed by mode.
    using ModeName = char[32];
    static const ModeName* cloneModeNames();

    int32_t getGridSpacing() const { return gridSpacing; }
    bool isGridVisible() const { return gridVisible != 0; }

    // The transform tools of edit mode: the offset and scale (percent) that 'xfrm' applies to the selection and
    // the copy count of 'xarr'.
    vecT<float> getTransformOffset() const { return {float(transformX), float(transformY)}; }
    vecT<float> getTransformScale() const { return {float(transformWidth), float(transformHeight)}; }
    int32_t getArrayCount() const { return cloneArrayCount; }
    void setTransform(vecT<float> offset, vecT<float> scalePercent) {
        transformX = int32_t(offset.x);
        transformY = int32_t(offset.y);
        transformWidth = int32_t(scalePercent.x);
        transformHeight = int32_t(scalePercent.y);
    }
    void setArrayCount(int32_t count) { cloneArrayCount = count; }

private:
    void toggleGridWithFeedback();
    void bindInspectorFields();
    bool runMenuItem(int item, QV_MenuItemRecord* record);

    // The root belongs to its view manager, whose edit-mode settings its menu shows and changes.
    QV_ViewMan* viewMan_ = nullptr;
    int32_t gridSpacing = 20;
    int32_t gridVisible = 0;
    int32_t cloneArrayCount = 8;
    int32_t transformX = 0;
    int32_t transformY = 0;
    int32_t transformWidth = 100;
    int32_t transformHeight = 100;
};
