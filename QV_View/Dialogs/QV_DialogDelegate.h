#pragma once
// What a platform gives a dialog: measuring the natural size of texts, making the views of a laid-out dialog,
// keyboard focus, and ending the dialog with the action and the values. Owned by the view manager while the dialog
// is open; main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "QV_View/Dialogs/QV_DialogTypes.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"

namespace QV_Dialog {

using Callback = std::function<void(const std::string& action, const std::map<std::string, std::string>& values)>;

class Delegate {
public:
    explicit Delegate(Callback callback) : callback(std::move(callback)) {}
    Delegate(const Delegate&) = delete;
    Delegate& operator=(const Delegate&) = delete;
    // Forgets itself as its view manager's open dialog.
    virtual ~Delegate();

    // The box in editor coordinates and the dialog's text.
    virtual void createRoot(const QV_Rect& rect, const std::string& text) = 0;
    virtual QV_Rect measureLabel(const std::string& text) = 0;
    virtual QV_Rect measureButton(const std::string& text) = 0;
    virtual QV_Rect measureCheckBox(const std::string& text) = 0;
    virtual QV_Rect measureTextInput(const std::string& text) = 0;
    virtual QV_Rect measureMultilineTextInput(const std::string& text) = 0;
    virtual QV_Rect measureScrollableText(const std::string& text) = 0;
    // Rects in dialog coordinates: origin at the box's top left, y downward.
    virtual void addLabel(const QV_Rect& rect, const std::string& text) = 0;
    virtual void addButton(const QV_Rect& rect, const std::string& text, const std::string& action, bool isDefault,
                           std::optional<int> tabIndex) = 0;
    virtual void addCheckBox(const QV_Rect& rect, const std::string& value, const std::string& tag,
                             const std::string& text, std::optional<int> tabIndex) = 0;
    virtual void addTextInput(const QV_Rect& rect, const std::string& text, const std::string& tag, int maxTextSize,
                              std::optional<std::string> action, bool isDefault, std::optional<int> tabIndex) = 0;
    virtual void addMultilineTextInput(const QV_Rect& rect, const std::string& text, const std::string& tag,
                                       int maxTextSize, std::optional<std::string> action, bool isDefault,
                                       std::optional<int> tabIndex) = 0;
    virtual void addScrollableText(const QV_Rect& rect, const std::string& text) = 0;
    // Puts the dialog on screen and gives it the keyboard.
    virtual void show() = 0;
    virtual const Metrics* getMetrics() = 0;
    // Modifier bits: 1 Shift, 2 Control, 4 Option, 8 Command. True when the key was used.
    virtual bool handleKeyEvent(unsigned int character, unsigned int modifiers) {
        (void)character;
        (void)modifiers;
        return false;
    }

    const QV_Rect& getEditorFrame() const { return editorFrame; }

protected:
    // Taken out when the dialog ends, so that it runs once.
    Callback callback;
    QV_Rect editorFrame;
};

}  // namespace QV_Dialog
