#pragma once
// A small labelled control that stands for one modulation source of the engine ("ModAssigner"). Dragging from it
// onto a control assigns the source to that control's selector or routes it through a free destination of the
// modulation matrix; while active it links every modulation client that a matrix destination of its source
// targets, so the clients show their depth spot; its context menu removes routings; a plain click makes the
// source the editor's selected module. Main thread only.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Text/QV_FontControl.h"

class QV_View_ModClient;

class QV_View_ModAssigner : public QV_FontControl {
public:
    static constexpr size_t kMaxClients = 100;
    static constexpr int kTextLength = 32;
    static constexpr uint32_t kHashFactor = 1012051u;
    static constexpr int32_t kDisplayTextItem = 0x20005;
    static constexpr int32_t kSourceItem = 0x10005;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_ModAssigner(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_ModAssigner() override;

    const char* getTypeName() const override { return "ModAssigner"; }
    int getAttributeNames(QV_View_Property* out) override;
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override {
        (void)point;
        (void)modifiers;
    }
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override;
    void timer() override { checkMC_ModValueUpdate(); }
    void draw(QV_Context* context) override;
    void drawAsOverlay(QV_Context* context) override;
    bool overlayNeedsRedraw(const QV_Rect& area) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;

    virtual void updateBeamRect(bool reset);
    virtual void drawBeam(QV_Context* context, vecT<float> from, vecT<float> to);
    virtual void drawTargetMarker(QV_Context* context, bool small, vecT<float> point);

    // The source's position in the modulator-name list; 0 while the name is missing or names the first entry.
    int resolveSourceIndex();
    // Releases every client, then links those that a "Dest1"/"Dest2" of a matrix module carrying the source targets.
    void scanRoutings();
    uint32_t routingHash();
    // The timer's work while active: a rescan when the routings changed, a redraw of clients whose depth moved.
    void checkMC_ModValueUpdate();
    void displayContextMenu(vecT<float> point, uint32_t modifiers);
    // The context menu: a "remove modulation" submenu of every routing of the source, when it has any.
    QV_Menu::Menu buildContextMenu();
    void connectAMatrix(QV_ParameterInfo* target);
    QV_ParameterInfo* findFreeMatrixDestination();
    void clearMatrixModule(int module);
    // Reveals every control of the tree under `first` that has a port bound to the parameter.
    static void revealControlsBoundTo(QV_ViewControl* first, const QV_ParameterInfo* parameter);

    // Appends the client; false (nothing kept, a log line) once the list holds kMaxClients.
    bool registerClient(QV_View_ModClient* client);
    // Drops every entry of the client (it is appended once per link message).
    void unregisterClient(QV_View_ModClient* client);
    const std::vector<QV_View_ModClient*>& getClients() const { return clients_; }
    // The colour of the slot with that name; null when there is no such slot or it holds no colour.
    QV_Colour* findColourSlot(const char* name) const;
    bool isShowMatrix() const { return showMatrix_; }
    void setShowMatrix(bool on) { showMatrix_ = on; }
    QV_Colour* beamColour() const;
    QV_Colour* beamHighlightColour() const;

    QV_ViewControl* dropTarget = nullptr;
    bool dropAssigns = false;
    bool dropRoutes = false;
    QV_Rect beamRect{};
    char displayText[kTextLength] = {};
    char sourceName[kTextLength] = {};
    int32_t mouseOverAlign = 1;
    uint8_t overlayPaneState[3] = {};
    uint32_t storedHash = 0;
    int sourceIndex = -1;
    bool active = false;

protected:
    std::vector<QV_View_ModClient*> clients_;
    bool showMatrix_ = true;

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    vecT<float> dragPoint{};
    vecT<float> dragStart{};
    bool hover = false;
    QV_ViewControl* controlUnderMouse = nullptr;

    // The modulator-name list: 32-byte cells ended by an empty name; null without one.
    const char* modulatorNames() const;
    // The matrix modules ("MM..." with a "Source"), in module order, with the values the scans read.
    struct MatrixModule {
        int module;
        QV_ParameterInfo* source;
        int first, second, src;
    };
    std::vector<MatrixModule> matrixModules();
    void broadcastRelease();
    // The timer has work only while the assigner is active.
    void setActive(bool on);
    void setSourceName(const char* name);
};
