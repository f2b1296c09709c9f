/*
 * Turns a mouse press into a menu of editor settings and carries out the entry picked from it.
 * mouseDown packs what each entry stands for into its id, and performMenuCommand unpacks that id
 * and passes the choice to the host's editor commands, so the two must change together. The switch
 * stores none of these settings: mouseDown asks the host for the current state each time, and the
 * ticks follow from that. The constructor only declares the slots and ties the two ports to engine
 * parameters.
 */
#include "QV_View/Controls/Buttons/QV_View_GSwitch.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kGSwitchFileStyles[] = {QV_ParamStyle::k_text};
constexpr int32_t kGSwitchScaleStyles[] = {QV_ParamStyle::k_integer};
// The leading index is the port number, and names[] in the constructor follows the same order:
// port 0 takes "GFile" and port 1 takes "GScale".
const QV_PortDescriptor kGSwitchPorts[] = {{0, "File", 1, kGSwitchFileStyles}, {1, "Scale", 1, kGSwitchScaleStyles}};
const QV_ViewControl::SlotName kGSwitchColours[] = {"Background", "Border"};
const QV_ViewControl::SlotName kGSwitchGraphics[] = {"GSwitchBackground"};
// The menu table copies texts made here, which end with this call.
constexpr int kGSwitchCopiedText = 0x100000;
}  // namespace

QV_ViewControl* QV_View_GSwitch::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_GSwitch(host, bounds);
}

QV_View_GSwitch::QV_View_GSwitch(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("GSwitch");
    initControl(0, 2, kGSwitchPorts, 0, nullptr, 2, kGSwitchColours, 1, kGSwitchGraphics, false);
    // Without an engine, or when a parameter is not found, the port just stays unconnected and the
    // control is still built.
    if (QV_View_Interface* engine = controlHost().getViewInterface()) {
        const char* const names[] = {"GFile", "GScale"};
        for (int port = 0; port < 2; ++port)
            if (QV_ParameterInfo* parameter = engine->findParameter("PCore", names[port]))
                connectParameterPort(port, parameter);
    }
}

void QV_View_GSwitch::draw(QV_Context* context) {
    // The order is the paint order: the fill goes over the graphic, so an opaque fill colour hides
    // it, and the border comes last. A layer whose slot is empty is skipped.
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &bounds_, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Colour* fill = getColour(0)) {
        context->setColour(fill);
        context->fillRect(bounds_);
    }
    if (QV_Colour* border = getColour(1)) {
        context->setColour(border);
        // With x = 10 and w = 20 the path runs from 10.5 to 29.5, so a line one wide centred on it
        // stays within 10 to 30.
        context->strokeRect({bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1.0f, bounds_.h - 1.0f}, 1.0f);
    }
}

bool QV_View_GSwitch::mouseDown(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    controlHost().beginMenu(this, &point, 0);
    std::string theme;
    bool current = false;
    int themes = 0;
    // The host ends the list by returning false, which leaves the number of themes in the counter.
    // Theme 2 gets the id (2 << 16) | 27 = 131099, which performMenuCommand splits back into 2 and
    // 27.
    for (; controlHost().editorCommands().themeEntry(themes, &theme, &current); ++themes)
        controlHost().addMenuEntry(0, (themes << 16) | kThemeType, theme.c_str(),
                                            QV_IMenuBuilder::kCheckable | kGSwitchCopiedText |
                                                (current ? QV_IMenuBuilder::kChecked : 0),
                                            nullptr);
    if (themes > 0) {
        controlHost().addMenuEntry(0, 0, "-", QV_IMenuBuilder::kSeparator, nullptr);
        // This entry shares the theme type and differs only in its high bits, so theme indexes
        // have to stay below 999.
        controlHost().addMenuEntry(0, (kMakeDefaultEntry << 16) | kThemeType, "make default", 0,
                                            nullptr);
        controlHost().addMenuEntry(0, 0, "-", QV_IMenuBuilder::kSeparator, nullptr);
    }
    const QV_ViewControl* root = controlHost().getRootViewControl();
    const QV_Rect rootBounds = root ? root->getRect() : QV_Rect{};
    const float scale = controlHost().drawingResources().getGUIScale();
    for (int i = 0; i < kSizeCount; ++i) {
        const float factor = QV_EditorCommands::editorSizeScale(i);
        char text[64];
        // The casts drop fractions: a root of 1000 x 601 at a factor of 0.5 reads "500 x 300".
        std::snprintf(text, sizeof text, "%s - %d x %d", kQV_GuiSizeNames[size_t(i)], int(rootBounds.w * factor),
                      int(rootBounds.h * factor));
        // Sizes are numbered from 1 in the id, so the first is (1 << 16) | 5 = 65541, and
        // performMenuCommand takes the 1 off again. The tick needs exact equality, so a scale that
        // matches none of the listed factors leaves every size unticked.
        controlHost().addMenuEntry(0, ((i + 1) << 16) | kSizeType, text,
                                   QV_IMenuBuilder::kCheckable | kGSwitchCopiedText |
                                       (factor == scale ? QV_IMenuBuilder::kChecked : 0),
                                   nullptr);
    }
    controlHost().addMenuEntry(0, 0, "-", QV_IMenuBuilder::kSeparator, nullptr);
    controlHost().addMenuEntry(
        0, kAntialiasingCode, "Text Antialiasing",
        QV_IMenuBuilder::kCheckable | (controlHost().editorCommands().isTextAntialiasingOn() ? QV_IMenuBuilder::kChecked : 0),
        nullptr);
    const int gamma = controlHost().beginSubMenu(0, "Gamma", nullptr, false);
    const int32_t currentGamma = controlHost().drawingResources().getGraphicsGamma();
    // The name table has no count; the loop relies on a closing entry whose first character is
    // zero.
    for (int j = 0; kQV_GammaNames[size_t(j)][0] != 0; ++j)
        controlHost().addMenuEntry(gamma, (j << 16) | kGammaType, kQV_GammaNames[size_t(j)],
            QV_IMenuBuilder::kCheckable | (j == currentGamma ? QV_IMenuBuilder::kChecked : 0), nullptr);
    return controlHost().showMenu(0) != 0;
}

bool QV_View_GSwitch::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // A menu closed without a choice counts as handled, and the base class is not asked.
    if (!chosen) return true;
    // A missing item gives code 0, which matches no case below and so ends up in the base class.
    const int code = item ? item->id : 0;
    const int type = code & 0xFFFF;
    const int entry = code >> 16;
    if (kind == 0) {
        if (type == kSizeType) {
            // Entries run from 1 to 14; anything else would become an index outside the size list
            // after the subtraction.
            if (entry < 1 || entry > kSizeCount) return false;
            controlHost().editorCommands().chooseEditorSize(entry - 1, QV_EditorCommands::SizeKept::ForInstance);
            return true;
        }
        if (type == kThemeType) {
            // This test has to come before chooseTheme, which would otherwise receive 999 as a
            // theme index.
            if (entry == kMakeDefaultEntry) {
                controlHost().editorCommands().makeDefaultSkin();
                return true;
            }
            // Choosing a theme rebuilds the editor's tree, this switch included: nothing of it is used afterwards.
            controlHost().editorCommands().chooseTheme(entry);
            return true;
        }
        if (code == kAntialiasingCode) {
            QV_EditorCommands& editor = controlHost().editorCommands();
            editor.setTextAntialiasing(!editor.isTextAntialiasingOn());
            return true;
        }
        if (type == kGammaType) {
            controlHost().editorCommands().setGraphicsGamma(entry);
            return true;
        }
    } else if (kind == kEditMenuKind && (code == 16 || code == ((1 << 16) | kSizeType))) {
        // For this menu kind, ids 16 and 65541 are reported as handled without any action, which
        // keeps them from the base class.
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

bool QV_View_GSwitch::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // The base gets false for open, so showing the menu is left to the line below, which does it
    // only when the caller asked for it.
    QV_ViewControl::performEditMenu(point, false);
    return open ? menus->showMenu() : true;
}
