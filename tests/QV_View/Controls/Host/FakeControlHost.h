#pragma once
// A control host without a view manager, for tests of controls: numbers its objects, keeps the colours and
// graphics it is given, the undo steps, the hint text, the mouse hiding mode, the rectangles it is asked to redraw
// and the menus it shows; shows the info display records, registers controls with an object host of its own (so that
// their broadcasts reach each other), hands controls the menu builder and the process description the test gives it,
// and passes values between its engine (a view interface the test gives it) and the bound controls as the view
// manager does. Every other question is answered as by the detached host, an editor that has nothing, except that it
// has no screen position (localToGlobal answers the origin), every control counts as an overlay and the preset
// database may be used.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Host/QV_DetachedControlHost.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Objects/QV_UndoObject.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

class FakeControlHost final : public QV_DetachedControlHost {
public:
    // The engine gets the host at once, as a view manager gives itself to its view interface when it starts.
    explicit FakeControlHost(QV_View_Interface* engine = nullptr);
    ~FakeControlHost();
    FakeControlHost(const FakeControlHost&) = delete;
    FakeControlHost& operator=(const FakeControlHost&) = delete;

    // The top of the control tree, which the host does not own.
    void setRootControl(QV_ViewControl* root) { root_ = root; }
    const char* getHintText() const { return hintText_; }

    std::vector<std::unique_ptr<QV_UndoObject>> steps;
    std::vector<QV_Rect> invalidated;
    QV_IMenuBuilder* menuBuilder = nullptr;
    int menusShown = 0;

    QV_Object* getRootControl() override;
    QV_Graphic* findGraphic(const char* name) override;
    int32_t nextUniqueId() override { return nextNumber_++; }
    QV_Colour* findColour(const char* name) override;
    int32_t getGraphicsGamma() override { return 2; }
    QV_InfoDisplayRecord* getInfoDisplayRecord(int index) override;
    void postInfoDisplayRecord(int index, bool active) override;
    QV_View_Interface* getViewInterface() override { return engine_; }
    void addUndoObject(QV_UndoObject* record) override { steps.emplace_back(record); }
    void deliverParameterValue(QV_ViewControl* control, int port, const void* value) override;
    void showPortValueHint(QV_ViewControl* control, int port, void* value) override;
    void addParameterUndo(const char* stepName, QV_ParameterInfo* parameter) override;
    void addGraphic(QV_Graphic* graphic) override;
    void addColour(QV_Colour* colour) override;
    // Keeps the colour, as an editor does.
    bool adoptColour(QV_Colour* colour) override {
        if (!colour) return false;
        addColour(colour);
        return true;
    }
    bool showsHandles() override { return true; }
    bool usesDefaultGraphics() override { return true; }
    int getGraphicsFolderCount() override { return 10; }
    void setWheelUndoOpen(bool open) override { wheelUndoOpen_ = open; }
    bool isWheelUndoOpen() const override { return wheelUndoOpen_; }
    bool isUndoStepOpen() const override { return undoStepOpen_; }
    void setUndoStepOpen(bool open) override { undoStepOpen_ = open; }
    QV_ViewControl* getRootViewControl() const override { return root_; }
    QV_ViewControl* getEditRoot() override { return root_; }
    bool showsKeyFocusFrame() override { return true; }
    QV_ViewControl* getHoverControl() override { return hover_; }
    void setMouseControl(QV_ViewControl* control, bool) override { mouse_ = control; }
    QV_ViewControl* getMouseControl() const override { return mouse_; }
    void setHintText(const char* text, QV_ViewControl*) override;
    void setHoverControl(QV_ViewControl* control) override { hover_ = control; }
    vecT<float> localToGlobal(vecT<float>) const override { return {}; }
    int32_t findOverlay(const QV_ViewControl*) const override { return 0; }
    void setMouseHideMode(int32_t mode) override { mouseHideMode_ = mode; }
    int32_t getMouseHideMode() const { return mouseHideMode_; }
    void registerControl(QV_ViewControl* control, QV_ViewControl* parent) override;
    QV_ObjectRegistry* getObjectRegistry() const override { return objects_.get(); }
    // A copy, as the view manager keeps it; without one the host describes no process.
    void setProcessDescription(const QV_ProcessDescription* description);
    const QV_ProcessDescription* getProcessDescription() const override {
        return describesProcess_ ? &processDescription_ : nullptr;
    }
    QV_IMenuBuilder* getMenuBuilder() override { return menuBuilder; }
    void invalidateRect(const QV_Rect& rect) override { invalidated.push_back(rect); }
    // A menu of a model is shown at once, as by the view manager.
    void openMenu(const vecT<float>*, int32_t initial, QV_Menu::Menu*) override { showMenu(initial); }
    // Counts the menus and answers as a user who closes them.
    int32_t showMenu(int32_t) override {
        ++menusShown;
        return 0;
    }
    bool isPresetDatabaseBlocked() override { return false; }

private:
    QV_View_Interface* engine_ = nullptr;
    QV_ViewControl* root_ = nullptr;
    QV_ViewControl* hover_ = nullptr;
    QV_ViewControl* mouse_ = nullptr;
    int32_t nextNumber_ = 0;
    bool undoStepOpen_ = false;
    bool wheelUndoOpen_ = false;
    bool describesProcess_ = false;
    int32_t mouseHideMode_ = 0;
    std::unique_ptr<QV_ObjectRegistry> objects_;
    QV_ProcessDescription processDescription_{};
    char hintText_[32] = {};
    std::array<QV_InfoDisplayRecord, 2> infoRecords_{};
    std::vector<std::unique_ptr<QV_Colour>> colours_;
    std::vector<std::unique_ptr<QV_Graphic>> graphics_;
};
