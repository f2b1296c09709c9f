#pragma once
// The preset folder tree: the folders below a module's display root as indented rows with open/close triangles,
// icons and names, a scroll bar, selection by click and arrow keys, and a double click that makes a folder the
// root of the shown tree. It owns neither the list nor the folders; it asks the list for its rows on every use.
#include <cstdint>
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Layout/QV_Layout.h"

class ModulePresetList;
class PresetFolder;

class QV_View_PresetManager : public QV_ViewControl, public QV_Layout::ResizeSetable {
public:
    enum Colour { kBackground, kText, kHiliteBack, kHiliteText, kScrollBorder, kScrollBar, kColourCount };
    // The fixed row height a page is estimated with, whatever "Line Height" says.
    static constexpr float kPageRowHeight = 16.0f;

    static QV_ViewControl* create(QV_ViewMan* viewMan, const QV_Rect& bounds);
    QV_View_PresetManager(QV_ViewMan* viewMan, const QV_Rect& bounds);
    ~QV_View_PresetManager() override;

    const char* getTypeName() const override { return "PresetManager"; }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool handleKeyEvent(int character, uint32_t modifiers) override;
    void timer() override;
    int getAttributeNames(QV_View_Property* out) override;
    QV_ViewControl* clone(bool withSiblings, QV_ViewControl* parent, float dx, float dy) override;
    bool wantsValueHint() override { return true; }

    void setModuleName(const std::string& name);
    void scrollToSelection();
    bool clickRow(vecT<float> point, uint32_t flags);
    void setEnterOnDoubleClick(bool on) { enterOnDoubleClick = on; }

    ModulePresetList* getList() const { return list; }
    int getFirstRow() const { return firstRow; }
    int getRowCount() const { return rowCount; }
    int getRowsPerPage() const { return rowsPerPage; }
    float getPixelsPerRow() const { return pixelsPerRow; }
    const QV_Rect& getThumbRect() const { return thumbRect; }

    float lineHeight = 16.0f;
    float textSize = 11.0f;
    float textYCorrection = 3.0f;
    float scrollbarWidth = 16.0f;
    float rowIndent = 16.0f;
    float textDistance = 12.0f;
    int32_t textAlign = 0;
    int32_t textVAlign = 1;

private:
    void bindList();
    bool libraryUnusable() const;
    void drawScrollbar(QV_Context* context, float rowAreaWidth);
    void drawTriangle(QV_Context* context, float left, float top, bool open);
    bool selectNeighbour(int step);

    std::string moduleName;
    ModulePresetList* list = nullptr;
    bool waitingForDatabase = false;
    float rowOffset = -2.0f;
    int rowCount = 0;
    int firstRow = 0;
    int rowsPerPage = 0;
    int thumbDrag = 0;
    float grabY = 0.0f;
    QV_Rect trackRect{};
    QV_Rect thumbRect{};
    float pixelsPerRow = 0.0f;
    bool enterOnDoubleClick = false;
    PresetFolder* pressedFolder = nullptr;
    bool dragging = false;
};
