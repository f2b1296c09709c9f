#pragma once
// The preset list: the presets of the folder selected in a module's preset list, as rows in one to ten columns
// that scroll up and down or sideways, with favourite and junk colours and icons, a multiple selection, loading
// by click or arrow key, a context menu with the file operations, a rename dialog and copy and paste keys. It
// owns neither the list nor its items: it looks the list up by name and hears of changes through messages.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Layout/QV_Layout.h"

class ModulePresetList;
class PresetListItem;
class QV_Graphic;

// What the preset saver offers the list: the name of each preset loaded here, shown on its port.
class QV_PresetNameShower {
public:
    virtual void showPresetName(int port, const std::string& name) = 0;

protected:
    ~QV_PresetNameShower() = default;
};

class QV_View_PresetSelector : public QV_ViewControl,
                               public QV_Layout::ResizeSetable,
                               public QV_Clipboard::Initiator,
                               public QV_DragDrop::Receiver {
public:
    enum Colour {
        kBackground,
        kText,
        kHiliteBack,
        kHiliteText,
        kScrollBorder,
        kScrollBar,
        kFavText,
        kFavHiliteText,
        kFavBack,
        kFavHiliteBack,
        kJunkText,
        kJunkHiliteText,
        kJunkBack,
        kJunkHiliteBack,
        kColourCount
    };
    enum ScrollType { kVertical, kHorizontal, kAuto };
    static constexpr int kColumnCommand = 5;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_PresetSelector(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_PresetSelector() override;

    const char* getTypeName() const override { return "PresetSelector"; }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool handleKeyEvent(int character, uint32_t modifiers) override;
    // Nothing to do on the ticks: the timer leaves the editor's schedule until something wakes it.
    void timer() override { sleepTimer(); }
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    int getAttributeNames(QV_View_Property* out) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    QV_ViewControl* clone(bool withSiblings, QV_ViewControl* parent, float dx, float dy) override;
    bool wantsValueHint() override { return true; }
    // Sideways the list follows the user's direction of horizontal wheel steps.
    void getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) override;

    // Drag source: the selected presets, or one promised archive of them with Shift and Command held.
    void writeItems(QV_Clipboard::Clipboard* clipboard) override;
    int getAllowedOperations() override { return kDragOperations; }
    std::string getPresetListName() override { return moduleName; }
    // Drop target: preset files into the selected file folder.
    QV_DragDrop::Info dragUpdated(QV_DragDrop::Session* session) override;
    void dragExited(QV_DragDrop::Session* session) override;
    bool performDrop(QV_DragDrop::Session* session) override;

    void setColumns(int count);
    void setPresetSaver(const std::string& name, QV_PresetNameShower* saver);
    QV_PresetNameShower* getPresetSaver() const { return presetSaver; }
    void makeCurrentPresetVisible();
    void makePathVisible(const std::string& path);
    bool isAnyPathVisible(const std::vector<std::string>& paths);
    PresetListItem* itemAtPoint(const vecT<float>* point);
    void showCurrentPresetFolder();
    int optionsMenu(const vecT<float>* point, uint32_t flags, PresetListItem* row);
    void handleMenuRename(PresetListItem* row);

    ModulePresetList* getList() const { return list; }
    const std::string& getModuleName() const { return moduleName; }
    bool isHorizontalLayout() const { return horizontalLayout != 0; }
    int getFirstRow() const { return firstRow; }
    int getRowsTotal() const { return rowsTotal; }
    int getRowsVisible() const { return rowsVisible; }
    int getTotalColumns() const { return totalColumns; }
    int getColumns() const { return columns; }
    float getPixelsPerStep() const { return pixelsPerStep; }
    const QV_Rect& getTrackRect() const { return trackRect; }
    const QV_Rect& getThumbRect() const { return thumbRect; }
    const PresetListItem* getMenuItem() const { return menuItem; }

    static constexpr int kDragOperations = 55;
    // The choice lists of the attributes (the folder tree shares the alignments), each closed by an empty entry.
    static const SlotName kScrollTypeNames[4];
    static const SlotName kAlignNames[4];
    static const SlotName kVAlignNames[4];

private:
    void bindByName();
    void followScrollType();
    bool databaseReadable() const;
    bool databaseReady() const;
    // What the list shows while its library cannot be read: that it is being brought up to date, or why it
    // failed to set up (such a library never becomes readable).
    std::string unreadableLibraryText();
    int itemCount() const;
    // Rows that fit the height with the horizontal layout's allowance for its bar; 0 when none fit.
    int horizontalRows(int count) const;
    void limitScrollPosition();
    int verticalRowsTotal(int count) const;
    bool indexVisible(int index) const;
    void scrollToIndex(int index);
    // What stands in the list's place while it shows no rows (an unreadable library, an empty folder).
    void drawStateText(QV_Context* context, const std::string& state);
    void drawHorizontal(QV_Context* context, const std::vector<PresetListItem>& items);
    void drawVertical(QV_Context* context, const std::vector<PresetListItem>& items);
    void drawRow(QV_Context* context, const PresetListItem& item, const QV_Rect& cell);
    void pressRange(PresetListItem* row);
    bool stepColumn(bool right);
    void showSavedName();
    // The text of the engine's save format as the "PForm" parameter of "PCore" names it; none without it.
    std::optional<std::string> saveFormatText();
    // Where the platform drag shows a dragged row, in window coordinates.
    vecT<float> dragPosition(const PresetListItem& preset) const;

    ModulePresetList* list = nullptr;
    int32_t textAlign = 0;
    int32_t textVAlign = 1;
    float fontSize = 11.0f;
    float textOffset = -2.0f;
    float lineHeight = 16.0f;
    float scrollBarWidth = 16.0f;
    int thumbDrag = -1;
    vecT<float> grabPoint{0.0f, 0.0f};
    QV_Rect trackRect{};
    QV_Rect thumbRect{};
    float pixelsPerStep = 0.0f;
    int32_t scrollType = kVertical;
    int horizontalLayout = 0;
    int firstRow = 0;
    int32_t columns = 1;
    int rowsTotal = 0;
    int rowsVisible = 0;
    int totalColumns = 1;
    std::string moduleName = "Presets";
    QV_PresetNameShower* presetSaver = nullptr;
    PresetListItem* menuItem = nullptr;
    int lastPaneFlags = -1;
    uint32_t dragFlags = 0;
    std::vector<QV_Graphic*> favouriteIcons;
};
