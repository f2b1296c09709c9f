#pragma once
// The spline editor of the tests: over a view manager that keeps undo records and picks from the menus shown.
#include <memory>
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
    std::vector<std::unique_ptr<QV_UndoObject>> undo;
};

using SplineEditor = BasicSplineEditor<SplineViewMan>;

}  // namespace SplineEditorFixtures
