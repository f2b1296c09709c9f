#pragma once
// The curve selector strip of the tests: over a view manager that picks menu entries by text and keeps undo records.
#include <memory>
#include <vector>

#include "QV_View/Objects/QV_UndoObject.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"
#include "tests/QV_View/SplineEditor/Selector/SelectorEditorFixture.h"

namespace SelectorFixtures {

class SelectorViewMan : public MenuPicking::PickingViewMan {
public:
    using PickingViewMan::PickingViewMan;
    ~SelectorViewMan() override { undo.clear(); }
    void addUndoObject(QV_UndoObject* record) override { undo.emplace_back(record); }
    std::vector<std::unique_ptr<QV_UndoObject>> undo;
};

using SelectorEditor = BasicSelectorEditor<SelectorEngine, SelectorViewMan>;

}  // namespace SelectorFixtures
