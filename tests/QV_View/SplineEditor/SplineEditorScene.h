#pragma once
// The spline editor of the tests: over a view manager that keeps undo records, picks from the menus shown and
// remembers the cursors asked for by name.
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Objects/QV_UndoObject.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"
#include "tests/QV_View/SplineEditor/SplineEditorFixtures.h"

namespace SplineEditorFixtures {

class SplineViewMan : public MenuPicking::PickingViewMan {
public:
    using PickingViewMan::PickingViewMan;
    ~SplineViewMan() override { undo.clear(); }
    void addUndoObject(QV_UndoObject* record) override { undo.emplace_back(record); }
    // The editor's own menu table, so that edit menus reach showMenu like context menus do.
    QV_IMenuBuilder* getMenuBuilder() override { return QV_ViewMan::getMenuBuilder(); }
    // Cursors the editor asks for by name, in order.
    void setCursorByName(const std::string& name) override {
        cursorNames.push_back(name);
        PickingViewMan::setCursorByName(name);
    }
    std::vector<std::unique_ptr<QV_UndoObject>> undo;
    std::vector<std::string> cursorNames;
};

using SplineEditor = BasicSplineEditor<SplineViewMan>;

}  // namespace SplineEditorFixtures
