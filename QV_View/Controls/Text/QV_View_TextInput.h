#pragma once
// A one-line text field: shows a text, or a placeholder when the text is empty, and edits it in place in the
// editor's native field on a click (or a double click). Bound to a text parameter, every edit goes to the
// parameter and every change of it is shown. Owners drive it directly through setText, clearText and the
// delegates. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "QV_View/Input/QV_ControlDelegates.h"
#include "QV_View/Controls/Text/QV_FontControl.h"
#include "QV_View/Layout/QV_Layout.h"

class QV_View_TextInput : public QV_FontControl, public QV_Layout::ResizeSetable, public QV_DelegateHolder {
public:
    // The in-place editor's limit when maxLength is 0, counting the terminating zero.
    static constexpr int32_t kDefaultLimit = 256;
    static constexpr int kReplacementSize = 64;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_TextInput(QV_ControlHost* host, const QV_Rect& bounds);

    void setText(const std::string& value);
    void clearText();
    void beginEdit();
    // The string drawn for that width (in the control's units): the text, else the replacement, shortened from
    // the left when asked.
    const std::string& selectDisplayText(QV_Context* context, float width);
    // The limit handed to the in-place editor for the current text.
    int32_t editLimit() const;
    const char* getEmptyStringReplacement() const { return emptyStringReplacement; }
    void setEmptyStringReplacement(const char* value);

    const char* getTypeName() const override { return "TextInput"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    void setParameterValue(int port, const void* value) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool handleKeyEvent(int character, uint32_t modifiers) override;
    void draw(QV_Context* context) override;
    bool wantsValueHint() override { return true; }
    int getAttributeNames(QV_View_Property* out) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    void outputControl(FILE* file) override;
    // After an attribute was written: a new replacement is measured afresh.
    void textCommand(const char* command) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void forgetDelegate(const QV_ControlDelegateBase* gone) override;

    std::string text;
    std::string displayText;
    std::string displayReplacement;
    int32_t textTruncation = 1;
    bool fitTextToRect = false;
    bool editing = false;
    bool focusAfterEdit = false;
    bool doubleClickToEdit = false;
    int32_t maxLength = 0;
    QV_TextInputDelegate* delegate = nullptr;
    QV_View_MenuDelegate* menuDelegate = nullptr;
    QV_View_MouseDelegate* mouseDelegate = nullptr;

private:
    bool isInEditMode() const { return (editMode_ & kEditable) != 0; }
    bool hasParameter();
    // The parameter's current text into `text`, with a redraw and the focus request.
    void takeParameterText();
    void finishEdit(bool aborted);

    // The attribute writer's buffer; it holds at most kReplacementSize - 1 bytes and a zero.
    char emptyStringReplacement[kReplacementSize] = {};
    // What the in-place editor writes into; `text` takes it over when the edit is committed.
    std::vector<char> editBuffer_;
    std::string replacementText_;  // the replacement as a string while it is drawn
};
