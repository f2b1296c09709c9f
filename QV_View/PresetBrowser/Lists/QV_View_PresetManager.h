#pragma once
// The preset folder tree: the folders below a module's display root as indented rows with open/close triangles,
// icons and names, a scroll bar, selection by click and arrow keys, and a double click that makes a folder the
// root of the shown tree; a context menu with the folder dialogs, copy and paste keys, folders dragged out and
// presets or folders dropped in. It owns neither the list nor the folders; it asks the list for its rows on every
// use, and the folders it remembers (pressed, under a drag, under the menu) are forgotten when the list rebuilds.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Layout/QV_Layout.h"

class ModulePresetList;
class PresetFolder;

class QV_View_PresetManager : public QV_ViewControl,
                              public QV_Layout::ResizeSetable,
                              public QV_Clipboard::Initiator,
                              public QV_DragDrop::Receiver,
                              public QV_Clipboard::Promiser {
public:
    enum Colour { kBackground, kText, kHiliteBack, kHiliteText, kScrollBorder, kScrollBar, kColourCount };
    // The fixed row height a page is estimated with, whatever "Line Height" says.
    static constexpr float kPageRowHeight = 16.0f;
    // How close to the top or bottom edge a drag scrolls the tree instead of dropping.
    static constexpr float kAutoScrollZone = 5.28f;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_PresetManager(QV_ControlHost* host, const QV_Rect& bounds);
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

    bool performEditMenu(vecT<float> point, bool open) override;

    // Drag source: the pressed folder, its presets or an archive of them, as the folder offers.
    void writeItems(QV_Clipboard::Clipboard* clipboard) override;
    int getAllowedOperations() override;
    std::string getPresetListName() override;
    QV_Clipboard::DragImage getDragImage(QV_Clipboard::Item& item) override;
    std::optional<boost::filesystem::path> promisePath(QV_Clipboard::Item& item, QV_Clipboard::Type type,
                                                       const boost::filesystem::path& folder) override;
    std::optional<QV_Clipboard::Bytes> promiseData(QV_Clipboard::Item&, QV_Clipboard::Type) override { return {}; }
    std::optional<std::string> promiseString(QV_Clipboard::Item&, QV_Clipboard::Type) override { return {}; }
    // Drop target: each folder row answers for itself; near the edges the tree scrolls instead.
    void dragEntered(QV_DragDrop::Session* session) override;
    QV_DragDrop::Info dragUpdated(QV_DragDrop::Session* session) override;
    void dragExited(QV_DragDrop::Session* session) override;
    bool performDrop(QV_DragDrop::Session* session) override;

    void setModuleName(const std::string& name);
    void scrollToSelection();
    bool clickRow(vecT<float> point, uint32_t flags);
    int performContextMenu(vecT<float> point, uint32_t flags, PresetFolder* folder);
    void createFolder(PresetFolder* parent);
    void renameFolder(PresetFolder* folder);
    void setEnterOnDoubleClick(bool on) { enterOnDoubleClick = on; }
    // Tests step the auto-scroll with a clock of their own.
    void setClock(Clock clock) { now = std::move(clock); }

    ModulePresetList* getList() const { return list; }
    int getFirstRow() const { return firstRow; }
    int getRowCount() const { return rowCount; }
    int getRowsPerPage() const { return rowsPerPage; }
    float getPixelsPerRow() const { return pixelsPerRow; }
    const QV_Rect& getThumbRect() const { return thumbRect; }
    const std::string& getPromisedName() const { return promisedName; }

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
    // The folders the list may have replaced: a kept pointer would dangle.
    void forgetFolders();
    bool isLiveFolder(const PresetFolder* folder) const;
    // The folder of the row under the point, with its level; none past the rows.
    PresetFolder* folderAt(vecT<float> point, int* level = nullptr);
    bool libraryBusy() const;
    void stepAutoScroll();
    void updateFromLibrary();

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
    PresetFolder* dropTarget = nullptr;
    PresetFolder* menuFolder = nullptr;
    bool dragging = false;
    std::chrono::steady_clock::time_point stepTime{};
    int autoScroll = 0;
    int dragMode = 0;
    std::string promisedName;
    Clock now = [] { return std::chrono::steady_clock::now(); };
};
