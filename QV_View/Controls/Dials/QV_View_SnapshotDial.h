#pragma once
// A round control over a set of parameter snapshots. The engine keeps each snapshot parameter in several copies a
// fixed stride apart; the editor's controls stay bound to the first copy, and selecting a snapshot on the ring
// tells every control to shift its binding by stride times the snapshot. The centre is an endless knob for the
// morph position. The ring's context menu copies, pastes and interpolates snapshots; which parameters take part
// is set in edit mode and kept in the GUI script. Main thread only.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"

namespace QV_Menu {
class Menu;
}

class QV_View_SnapshotDial : public QV_ViewControl {
public:
    enum Port : int { kPositionPort = 0, kMeterPort = 1, kEditPort = 2 };
    enum Colour : int { kBackgroundColour = 0, kBorderColour = 1, kValueColour = 2 };
    enum Graphic : int {
        kBackgroundGraphic = 0, kValueGraphic, kSelectCirc, kDialCirc, kDialHighlite, kDialDownlite, kDialMeter
    };
    static constexpr int kMaxEntries = 64;
    static constexpr float kUnitsPerTurn = 336.0f;
    static constexpr int kEditCommand = 5;
    static constexpr int kAddItem = 1;
    static constexpr int kRemoveItem = 2;
    static constexpr int kAliasItem = 3;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_SnapshotDial(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "SnapshotDial"; }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void* getParameterValue(int port) override;
    void setParameterValue(int port, const void* value) override;
    void timer() override;
    void draw(QV_Context* context) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void outputControl(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    bool isRound() const override { return true; }
    bool isMidiLearnable() const override { return true; }

    // The snapshot count used everywhere: a count below 1 counts as 8.
    int snapshotCount() const;
    // The ring position under the point, or -1 for the centre (0.54 half-widths and less).
    int ringPosition(vecT<float> point) const;
    // Selecting snapshot s: the editor's controls follow with their bindings.
    void selectSnapshot(int s);
    // Turns the centre by d units (336 a turn).
    void turn(float d);
    void buildRingMenu(QV_Menu::Menu* menu, int s);
    void buildCentreMenu(QV_Menu::Menu* menu);
    void copySnapshot(int s);
    void pasteSnapshot(int s);
    // Fills the snapshots strictly between c and d (going clockwise) with linear steps from c to d.
    void interpolate(int c, int d, bool counterClockwise);
    // Edit-mode list changes.
    void addEntry(int parameterIndex);
    void removeEntry(int entry);
    void setAlias(int entry, int parameterIndex);

    int32_t currentStep = 0;
    int32_t pendingEditStep = -1;
    int32_t otherStep = 0;
    int32_t autoSelect = 1;
    float numSnapSots = 8.0f;
    float position = 0.0f;
    float meterValue = 0.0f;
    int32_t snapParamCount = 0;
    int32_t snapParams[kMaxEntries];
    int32_t offsetParams[kMaxEntries];
    int32_t menuStep = 0;
    float scrapBook[kMaxEntries] = {};
    bool scrapBookValid = false;

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    float lastDragY = 0.0f;

    // The parameter of type 0 to 3 at the index, or null (index 0 and indexes past the table are none).
    QV_ParameterInfo* plainParameter(int64_t index) const;
    int64_t targetOf(int entry, int step) const;
    float valueOf(int64_t index) const;
    void sendTo(int64_t index, float value);
};
