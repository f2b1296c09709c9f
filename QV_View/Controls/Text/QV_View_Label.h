#pragma once
// The editor's text control: a caption in the control's font, optionally bound to a text parameter that the user
// may edit in a small dialog, optionally wrapped over several lines, optionally filled with the current preset's
// meta data. Other controls carry one as their name label (QV_ViewControl::createLabel). Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_ControlLabel.h"
#include "QV_View/Controls/Text/QV_FontControl.h"
#include "QV_View/Layout/QV_Layout.h"

class QV_View_Label : public QV_FontControl, public QV_Layout::ResizeSetable, public QV_ControlLabel {
public:
    static constexpr int kTextSize = 255;
    // Above this the label keeps its text in the long buffer.
    static constexpr int32_t kShortCapacity = 32;
    static constexpr int32_t kMetaCapacity = 4096;
    // The long buffer never grows past this, whatever a parameter's maximum says.
    static constexpr int32_t kMaxCapacity = 65536;
    static constexpr float kHeightStep = 16.0f;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_Label(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_Label() override;

    void setText(const char* value) override;
    void setTextString(const std::string& value);
    // Fills `lines` from the text in multi-line mode; nothing while `lines` is filled.
    void splitLines(QV_Context* context);

    virtual bool isParentLabel() { return parentLabel; }
    void setParentLabel(bool on) override { parentLabel = on; }
    virtual void setTextLocked(bool on) { textLocked = on; }
    const char* getText() override { return text; }
    virtual void updateMetaDisplay();

    const char* getTypeName() const override { return "Label"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    QV_ViewControl* getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool handleKeyEvent(int character, uint32_t modifiers) override;
    void timer() override;
    void draw(QV_Context* context) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void outputControl(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    int getAttributeNames(QV_View_Property* out) override;
    QV_ViewControl* clone(bool withSiblings, QV_ViewControl* parent, float dx, float dy) override;

    // The buffer that edits and parameter values go through: `longText` above kShortCapacity, else `text`.
    char* editBuffer() { return textCapacity > kShortCapacity && longText ? longText : text; }
    const char* getLongText() const { return longText; }
    bool isInEditMode() const { return (editMode_ & kEditable) != 0; }

    char text[kTextSize] = {};
    std::string textString;
    std::string shortenedText;
    std::vector<std::string> lines;
    bool multiLine = false;
    float lineHeight = 0.0f;
    bool userEdit = true;
    bool parentLabel = false;
    bool textLocked = false;
    bool metaDisplay = false;
    bool hasShadow = false;
    int32_t textCapacity = 0;
    char* longText = nullptr;
    float textHeight = 0.0f;
    bool clickThrough = false;
    bool fitTextToRect = false;
    int32_t textTruncation = 0;
    char editDialogName[64] = {};

    // The menu items of the edit-mode popup, by the value that comes back with the chosen item.
    enum EditItem : int32_t {
        kItemParentClickThrough = 0x10005,
        kItemMetaDisplay = 0x20005,
        kItemAlignLeft = 0x30005,
        kItemAlignCenter = 0x40005,
        kItemAlignRight = 0x50005,
        kItemHasShadow = 0x60005,
    };

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    bool parentTookMouse = false;

    // Makes the long buffer hold at least `capacity` bytes; it only grows.
    void ensureLongText(int32_t capacity);
    void clearCaches();
    void copyIntoText(const char* value);
    // The shown single-line text, shortened from the end with "..." to fit maxWidth.
    std::string shortenFromEnd(QV_Context* context, const std::string& shown, float maxWidth) const;

    int32_t longTextSize_ = 0;  // bytes allocated for longText
};

// Copies at most maxBytes bytes of the text, never cutting a UTF-8 character, and terminates it.
void QV_copyTextCut(char* destination, const char* source, size_t maxBytes);

// The text of the control's name label: unless the control is a container, its first child's text when that child
// is a label; else the control's own text when it is a label itself; otherwise null.
const char* QV_getLabelText(QV_ViewControl* control);
