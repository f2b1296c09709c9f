#include "QV_View/SplineEditor/Control/QV_SplineEdit_ContextMenu.h"

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Palette/QV_PaletteItem.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"

void fillContextMenu(QV_Menu::Menu& menu, const std::vector<int>& codes, const std::map<int, std::string>& labels,
                     QV_UnorderedSplineEditor& editor) {
    for (int code : codes) {
        const PaletteItem* item = editor.findPaletteItem(code);
        if (!item) continue;
        const auto label = labels.find(code);
        // The menu keeps its own copy of every name. A tool's name is the code's ("FlipX"): the locale gives its
        // words; a label the controller chose is shown as it stands.
        const bool labelled = label != labels.end();
        const std::string name = labelled ? label->second : std::string(item->name);
        if (item->kind == PaletteKind::kSeparator) {
            menu.addSeparator();
        } else if (item->kind == PaletteKind::kPlain) {
            menu.addAction(name, labelled, [] {});
        } else if (item->kind == PaletteKind::kMomentary) {
            // The code, not the item: the callback must not depend on the palette's storage.
            QV_UnorderedSplineEditor* target = &editor;
            QV_Menu::Action* action =
                menu.addAction(name, labelled, [target, code] { target->handleToolCode(code, 1); });
            action->setEnabled(editor.isToolCodeAvailable(code, 1));
        }
    }
}
