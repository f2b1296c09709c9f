#pragma once
// The spline editor's context menu, built from the tool codes the active controller lists: each code takes its
// name and kind from the editor's first palette item of that code (a label the controller gives wins). Separators
// become separators, plain items inert entries, command items entries that run the code as the palette would and
// are enabled as the palette would enable them; other kinds and codes without an item are left out.
#include <map>
#include <string>
#include <vector>

class QV_UnorderedSplineEditor;
namespace QV_Menu {
class Menu;
}

void fillContextMenu(QV_Menu::Menu& menu, const std::vector<int>& codes, const std::map<int, std::string>& labels,
                     QV_UnorderedSplineEditor& editor);
