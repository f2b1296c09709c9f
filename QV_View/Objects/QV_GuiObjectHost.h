#pragma once
// What the editor's objects (colours, graphics, shapes, fonts, undo steps, stack elements) ask of the editor that
// holds them: their numbers, the info display, dialogs, the menu builder and the editor's folders; the colours and
// graphics by name, the scale and gamma come through drawingResources(), like everything else the editor shares by
// topic. The view manager answers it; objects built without an editor hold none. Main thread only. Controls ask more
// of their editor through the control host, which extends this one.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "QV_Files/EditorServices/QV_EditorServices.h"

class QV_IMenuBuilder;
struct QV_InfoDisplayRecord;

class QV_GuiObjectHost : public QV_EditorServices {
public:
    // --- Objects: each object of the editor takes the next number when it is built.
    virtual int32_t nextUniqueId() = 0;

    // --- Writing and editing the editor.
    // Whether a style script is being written now (graphics write their style properties only then).
    virtual bool isWritingStyle() const = 0;
    // Whether the editor is in its editing mode with the edit tools shown.
    virtual bool isEditorEnabled() = 0;

    // --- Info display: the record at the index, and showing it after it was filled.
    virtual QV_InfoDisplayRecord* getInfoDisplayRecord(int index) = 0;
    virtual void postInfoDisplayRecord(int index, bool active) = 0;

    // --- Menus, dialogs and folders.
    // Shows the JSON dialog of that name with the values filled in; nothing answers.
    virtual void showDialog(const std::string& name, const std::map<std::string, std::string>& values) = 0;
    // Presses of a mouse button in the editor so far (a cheap stamp of "the user did something").
    virtual uint64_t getMouseDownCount() const = 0;
    virtual QV_IMenuBuilder* getMenuBuilder() = 0;
    // The editor folder at the index (fonts, images, scripts); empty when the product has none.
    virtual std::optional<std::string> getPath(int32_t index) = 0;

protected:
    ~QV_GuiObjectHost() = default;
};
