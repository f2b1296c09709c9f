// What the controls' edit and context menus ask of the view manager beyond the menu calls themselves.
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"

bool QV_ViewMan::hasMidiLearnPane() {
    auto* root = dynamic_cast<QV_GuiObject*>(getRootViewControl());
    return root && QV_GuiObject::findObjectByName(root, "MidiLearnPane") != nullptr;
}

std::string QV_ViewMan::getGraphicsFolderName(int index) {
    // The image loader names its folders; an editor without one has none.
    (void)index;
    return "no path";
}
