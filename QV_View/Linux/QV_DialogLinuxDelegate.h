#pragma once
// The dialog delegate of the Linux editor. X11 has no widgets, so the dialog is a model of its views (rects, tags,
// values, focus and caret) that the editor draws over all controls into its own buffer. It keeps the keyboard
// rules of the dialogs: the focus loop by tab index, Return for the default control, Escape for the cancel button,
// space for buttons and check boxes; and it ends the dialog by the common contract (values collected, callback
// taken out, dialog closed, then the callback). Texts are measured with the drawing code's font engine at size 12,
// independent of the GUI scale, so that layouts are the same on every screen.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_View/Dialogs/QV_DialogDelegate.h"
#include "QV_View/Linux/QV_LinuxTextField.h"

class QV_CG_Context;
class QV_Context;
class QV_ViewMan;

namespace QV_Dialog::Impl {

class LinuxDelegate : public Delegate {
public:
    static constexpr float kFontSize = 12.0f;
    // A field without a size of its own still takes bounded input.
    static constexpr int64_t kUnlimitedTextBytes = 65535;

    // One drawn view of the dialog.
    struct View {
        ControlType kind = ControlType::Unknown;
        QV_Rect rect;       // dialog coordinates
        std::string title;  // caption of labels, buttons and check boxes; the text of scrollable text
        std::string tag;
        bool checked = false;
        std::unique_ptr<QV_LinuxTextField> field;  // text inputs
        View* nextKeyView = nullptr;
    };
    // One control whose use can end the dialog or whose value is collected, in order of creation.
    struct ViewEntry {
        ControlType kind = ControlType::Unknown;
        View* view = nullptr;
        std::optional<std::string> key;
        std::optional<std::string> action;
    };

    LinuxDelegate(QV_ViewMan* viewMan, Callback callback);
    ~LinuxDelegate() override;

    void createRoot(const QV_Rect& rect, const std::string& text) override;
    QV_Rect measureLabel(const std::string& text) override;
    QV_Rect measureButton(const std::string& text) override;
    QV_Rect measureCheckBox(const std::string& text) override;
    QV_Rect measureTextInput(const std::string& text) override;
    QV_Rect measureMultilineTextInput(const std::string& text) override;
    QV_Rect measureScrollableText(const std::string& text) override;
    void addLabel(const QV_Rect& rect, const std::string& text) override;
    void addButton(const QV_Rect& rect, const std::string& text, const std::string& action, bool isDefault,
                   std::optional<int> tabIndex) override;
    void addCheckBox(const QV_Rect& rect, const std::string& value, const std::string& tag, const std::string& text,
                     std::optional<int> tabIndex) override;
    void addTextInput(const QV_Rect& rect, const std::string& text, const std::string& tag, int maxTextSize,
                      std::optional<std::string> action, bool isDefault, std::optional<int> tabIndex) override;
    void addMultilineTextInput(const QV_Rect& rect, const std::string& text, const std::string& tag, int maxTextSize,
                               std::optional<std::string> action, bool isDefault,
                               std::optional<int> tabIndex) override;
    void addScrollableText(const QV_Rect& rect, const std::string& text) override;
    void show() override;
    const Metrics* getMetrics() override { return &metrics_; }
    // Codes 9 Tab, 13 Return, 25 back-tab, 27 Escape, 32 space as the dialogs' rules; in a focused text field
    // also printable characters, 8 Backspace and the arrows 28 to 31.
    bool handleKeyEvent(unsigned int character, unsigned int modifiers) override;

    // Ends the dialog for the view that was used; may delete this delegate.
    void handleAction(View* view);
    // Escape: the first entry acting "Cancel" or "No" that is not the default ends the dialog.
    void cancelOperation();
    std::map<std::string, std::string> collectValues() const;
    void addToKeyViewLoop(View* view, std::optional<int> tabIndex);

    // Typed UTF-8 text for the focused text field (characters the key codes cannot carry); false when refused.
    bool typeText(const std::string& text);
    // A press at an editor point: true when it fell inside the box (focus, toggle or press; may end the dialog).
    bool handlePress(float x, float y);
    // The box in editor points, while it is on screen; empty otherwise.
    QV_Rect getBox() const { return shown_ ? rootRect_ : QV_Rect{}; }
    bool isShown() const { return shown_; }
    // Draws the dialog over the editor; unitsPerPoint converts editor points into the context's units.
    void draw(QV_Context& context, float unitsPerPoint);

    // --- Driving the dialog by tag and title (tests and scripted answers).
    // Replaces the text of the field tagged so, under the same byte rule as typing; false when refused or absent.
    bool setText(const std::string& tag, const std::string& text);
    // Presses the button of that title (may end the dialog); false when there is none.
    bool press(const std::string& title);
    bool toggle(const std::string& tag);
    // The focused view's tag, or its title when it has none; empty without focus.
    std::string focusedTag() const;
    // The focus chain from the focused view; when it closes, the first name comes again at the end.
    std::vector<std::string> keyLoop() const;
    const std::vector<std::unique_ptr<View>>& getViews() const { return views_; }
    const View* getDefaultView() const { return defaultView_; }

private:
    View* addView(ControlType kind, const QV_Rect& rect, const std::string& title, const std::string& tag);
    QV_Rect measure(const std::string& text, float extraWidth, float height);
    ViewEntry* entryOf(const View* view);
    View* findByTag(const std::string& tag) const;
    View* previousKeyView(const View* view) const;
    void focus(View* view);
    bool handleFieldKey(View& view, unsigned int character, unsigned int modifiers);
    // Cut, copy, paste and select all with Command (Ctrl): false for any other letter.
    bool handleFieldShortcut(QV_LinuxTextField& field, unsigned int character);
    void refresh();

    QV_ViewMan* viewMan_;
    Metrics metrics_;
    View* defaultView_ = nullptr;
    QV_Rect rootRect_;
    std::vector<std::unique_ptr<View>> views_;
    std::vector<ViewEntry> entries_;
    View* lastView_ = nullptr;
    View* firstView_ = nullptr;
    std::map<int, View*> tabOrder_;
    View* focus_ = nullptr;
    bool shown_ = false;
    std::unique_ptr<QV_CG_Context> measureContext_;
};

}  // namespace QV_Dialog::Impl
