/*
 * Binds the save button to its parameters, draws the preset name and turns presses into saves,
 * preset steps or menus. Whether kPresetPort has a parameter decides between the module and the
 * whole-patch behaviour. Binding that port also sets listName_, the key by which currentList finds
 * the presets later. A name goes out through showPresetNameOnPort and reaches the display through
 * setParameterValue. The attached client pane is chosen in the edit menu, kept as a property by
 * name, and shown or hidden by moduleClick.
 */
#include "QV_View/PresetBrowser/Tools/QV_View_PresetSaver.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetManager.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "QV_View/PresetBrowser/Tools/QV_PresetToolsDrawing.h"
#include "QV_View/PresetBrowser/Tools/QV_PresetToolsText.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kSaverTextStyles[] = {QV_ParamStyle::k_text};
constexpr int32_t kSaverFormatStyles[] = {0};
constexpr int32_t kSaverLockableStyles[] = {4, 260};
// The order must follow the Port enum, because ports are addressed by their index. The number
// before each style array is its length and must change with it.
const QV_PortDescriptor kSaverPorts[] = {{0, "MPreset", 1, kSaverTextStyles},
                                         {0, "Format", 1, kSaverFormatStyles},
                                         {0, "Lockable", 2, kSaverLockableStyles}};
// The order must follow the Colour enum, whose values are used as slot indices. The assertion
// below compares the counts and does not notice swapped names.
const QV_ViewControl::SlotName kSaverColours[] = {"Background", "Border", "Text", "BackgroundHilite", "TextHilite"};
const QV_ViewControl::SlotName kSaverGraphics[] = {"PresetSaverBackground", "PresetSaverForeGround"};
static_assert(std::size(kSaverColours) == QV_View_PresetSaver::kColourCount);
}  // namespace

QV_ViewControl* QV_View_PresetSaver::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_PresetSaver(host, bounds);
}

QV_View_PresetSaver::QV_View_PresetSaver(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_FontControl(host, bounds) {
    setNumberedName("PresetSaver");
    initControl(0, int(std::size(kSaverPorts)), kSaverPorts, 0, nullptr, kColourCount, kSaverColours,
                int(std::size(kSaverGraphics)), kSaverGraphics, false);
}

QV_View_PresetSaver::~QV_View_PresetSaver() = default;

ModulePresetList* QV_View_PresetSaver::currentList() {
    return controlHost().findPresetList(listName_.c_str());
}

// Null when there is no root, no object of that name, or the object found is not a view control;
// callers have to check.
QV_ViewControl* QV_View_PresetSaver::findNamed(const char* name) {
    QV_ViewControl* root = controlHost().getRootViewControl();
    return root ? dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, name)) : nullptr;
}

// A parameter on the preset port decides which list the saver works on. "Tuning" takes the list
// name from the engine and also ties the lockable port to the tuning table; other parameters use
// their long name and get a list created if there is none. Without a parameter or an engine the
// earlier list name stays.
bool QV_View_PresetSaver::connectParameterPort(int port, QV_ParameterInfo* param) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (port == kPresetPort && param && engine) {
        if (std::strcmp(param->longName, "Tuning") == 0) {
            listName_ = engine->getTuningListName(param);
            if (ModulePresetList* tuning = engine->findModulePresetList(listName_))
                moduleShortName_ = tuning->getShortModuleName();
            QV_ModuleInfo* module = engine->getModuleInfo(param->moduleID);
            QV_ParameterInfo* table = module ? engine->findParameterInModule(param->moduleID, "MTunT") : nullptr;
            if (table) {
                // With this port bound, moduleOptionsMenu adds the MIDI and lock items.
                QV_ViewControl::connectParameterPort(kLockablePort, table);
                connectParameter("Lockable", module->shortName, "MTunT", nullptr);
            } else {
                QV_STD::printMessage("NO TUNINGTBALE FOUND - %s", module ? module->shortName : "");
            }
        } else {
            listName_ = param->longName;
            moduleShortName_ = param->shortName;
            // An existing list is kept. A negative maxValue is raised to 0 first, because
            // converting a negative float to size_t is undefined.
            if (!engine->findModulePresetList(listName_))
                engine->createModulePresetList(listName_, moduleShortName_, 2, size_t(std::max(param->maxValue, 0.0f)));
            if (auto* label = dynamic_cast<QV_View_Label*>(findNamed("_PresetType"))) label->setTextString(listName_);
        }
    }
    return QV_FontControl::connectParameterPort(port, param);
}

// What value points at depends on the port: a float on the format port, characters on the preset
// port. The base class receives the call in every case, a null value included.
void QV_View_PresetSaver::setParameterValue(int port, const void* value) {
    if (value && port == kFormatPort) {
        setPresetFormat(int(*static_cast<const float*>(value)));
    } else if (value && port == kPresetPort) {
        // Keeps at most 63 bytes, one less than kDisplayCapacity.
        displayText_ = PresetToolsText::cutToBytes(static_cast<const char*>(value), kDisplayCapacity - 1);
        redraw();
    }
    QV_FontControl::setParameterValue(port, value);
}

// The choice is the view interface's, not the saver's own: the preset list saves and converts in the format the
// interface names, and the list's "Convert to" entry names it.
void QV_View_PresetSaver::setPresetFormat(int format) {
    if (QV_View_Interface* engine = controlHost().getViewInterface()) engine->setSaveFormat(format);
}

int QV_View_PresetSaver::getPresetFormat() const {
    QV_View_Interface* engine = controlHost().getViewInterface();
    // Without an interface the answer is 1, which mouseDown treats like any other non-zero format
    // by choosing saveKFPPatch.
    return engine ? engine->getSaveFormat() : 1;
}

void QV_View_PresetSaver::draw(QV_Context* context) {
    if (!context) return;
    const QV_Rect r = bounds_;
    context->saveState();
    context->setClipRect(r);
    PresetToolsDrawing::drawFace(context, *this, r, kBackground, kBorder);
    QV_Colour* text = getColour(kText);
    // The name appears only while a module's preset parameter is bound; an unbound saver shows
    // just its face.
    if (text && moduleMode()) {
        if (QV_Font* font = getFont()) context->setFont(font);
        context->setFontSize(getFontSize());
        context->setColour(text);
        // The rectangle moves down by the font offset but keeps its height, so it can reach below
        // the control; the clip set above cuts off what sticks out.
        const QV_Rect textRect{r.x, r.y + getFontVOffset(), r.w, r.h};
        if (displayText_.empty())
            context->drawText("none", &textRect, getFontAlignment(), getFontVAlignment());
        else
            context->drawText(displayText_.c_str(), &textRect, textAlignment_, textVAlignment_);
    }
    context->restoreState();
}

bool QV_View_PresetSaver::showPresetNameOnPort(int port, const std::string& text) {
    QV_ParameterInfo* param = getParamInfo(port);
    if (!param) return false;
    const int maximum = int(param->maxValue);
    // One character is left free for the terminating zero: a maxValue of 32 lets 31 characters
    // through. A maximum of 0 or less means no cut.
    std::string sent = maximum > 0 ? PresetToolsText::cutToCharacters(text, size_t(maximum - 1)) : text;
    // The port call takes a float pointer for all kinds of values; here it carries the address of
    // the text, which ends in a zero.
    ParameterValueSet(port, reinterpret_cast<float*>(sent.data()));
    return true;
}

std::string QV_View_PresetSaver::cleanName(const std::string& text) {
    std::string kept;
    for (unsigned char c : text) {
        // Bytes from 128 up are kept, so multi-byte UTF-8 characters survive; 127 is dropped along
        // with the control bytes. Reading the text as unsigned char matters, since a signed char
        // would make those high bytes negative.
        if (c >= 128 || c == '\t' || c == '\n' || c == '\r' || (c >= 32 && c <= 126)) {
            kept.push_back(char(c));
        } else {
            QV_STD::printMessage("illegal code %d. ignored because it's < 32", int(c));
        }
    }
    // Trimming runs after the filter, so white space next to a dropped byte goes too. A text of
    // white space alone becomes empty, which the save dialogs treat as no name.
    size_t begin = 0, end = kept.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(kept[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(kept[end - 1]))) --end;
    return kept.substr(begin, end - begin);
}

// The result is true only when a menu method reports that it opened its menu; saves, preset steps
// and browser clicks return false.
bool QV_View_PresetSaver::mouseDown(vecT<float> point, uint32_t modifiers) {
    ModulePresetList* list = currentList();
    if (moduleMode()) {
        // A bound saver opens its options menu on Control, and also on a plain press when the
        // browser's folder pane is missing or openBrowserOption_ is off.
        if ((modifiers & QV_Keys::kControl) || !findNamed("_PresetFolders") || !openBrowserOption_)
            return moduleOptionsMenu(point) != 0;
        moduleClick();
        return false;
    }
    if (modifiers & QV_Keys::kControl) {
        const bool wasBound = getParamInfo(kFormatPort) != nullptr;
        // The format port is bound on first use. If "PForm" cannot be bound, no menu opens and the
        // Control press goes on to the save dialog below.
        if (!wasBound) connectParameter("Format", "PCore", "PForm", nullptr);
        if (wasBound || getParamInfo(kFormatPort)) return presetOptionsMenu(point) != 0;
    }
    if (!(modifiers & QV_Keys::kCommand) || (modifiers & QV_Keys::kControl)) {
        if (getPresetFormat() != 0) saveKFPPatch();
        else saveNativePatch();
        return false;
    }
    if (!list) return false;
    // The current preset is saved before Option or Shift steps to a neighbour, so the changes are
    // written while it is still current. Without database 1 the save is left out, but the step
    // still happens.
    if (list->getDatabase(1)) list->savePatch(list->getCurrentPresetName(), true, false, nullptr);
    if (modifiers & QV_Keys::kOption) list->selectPreviousPreset();
    else if (modifiers & QV_Keys::kShift) list->selectNextPreset();
    return false;
}

// Needs a parameter on the preset port, as it is used here without a check; mouseDown calls this
// in module mode only.
void QV_View_PresetSaver::moduleClick() {
    QV_ParameterInfo* param = getParamInfo(kPresetPort);
    std::string name = param->longName;
    // For the tuning parameter the browser gets the name of the tuning list instead of "Tuning",
    // unless listName_ still has its default.
    if (listName_ != "Presets" && name == "Tuning") name = listName_;
    if (auto* folders = dynamic_cast<QV_View_PresetManager*>(findNamed("_PresetFolders"))) folders->setModuleName(name);
    bool boundHere = false;
    if (auto* presets = dynamic_cast<QV_View_PresetSelector*>(findNamed("_ModulePresets"))) {
        // Must be read before setPresetSaver, which ties the pane to this saver. It tells a second
        // click on the same saver, which closes the client pane, from a click on another one,
        // which leaves the pane open with new content.
        boundHere = presets->getPresetSaver() == this && presets->getModuleName() == name;
        presets->setPresetSaver(name, this);
    }
    if (auto* label = dynamic_cast<QV_View_Label*>(findNamed("_PresetType"))) label->setTextString(listName_);
    // A pane that is not in the editor's tree is neither shown nor hidden.
    if (!clientPane_ || !isInEditorTree(clientPane_)) return;
    if (clientPane_->isVisible()) {
        if (boundHere) clientPane_->setVisible(false, kAllLayers, false);
    } else {
        clientPane_->setVisible(true, kAllLayers, false);
    }
}

bool QV_View_PresetSaver::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // False lets the base class add its items without showing the menu, so that the pane submenu
    // can still be appended; the menu is shown at the end if open is set.
    QV_FontControl::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    const int panes = menus->beginSubMenu(0, "Attach Pane", 0, false);
    // Passes the submenu and the present pane to the registered views. The choice comes back to
    // performMenuCommand under kAttachPaneCode.
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kContainerMenu, panes, clientPane_);
    return open ? menus->showMenu() : true;
}

bool QV_View_PresetSaver::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    // Only the low 16 bits of the id name the command: 0x30010 and 0x10 both match code 16.
    if (kind == kEditMenuKind && item && (item->id & 0xFFFF) == kAttachPaneCode) {
        QV_STD::printMessage("adding clientPane to %s\n", getName());
        clientPane_ = static_cast<QV_ViewControl*>(item->data);
        QV_STD::printMessage("done adding clientPane to %s\n", getName());
        redraw();
        return true;
    }
    return QV_FontControl::performMenuCommand(point, kind, chosen, item);
}

void QV_View_PresetSaver::outputProperties(FILE* file) {
    QV_FontControl::outputProperties(file);
    if (file && clientPane_)
        std::fprintf(file, "\nPROPERTY control='%s' name='clientpane' id='1' value='%s'", getName(),
                     clientPane_->getName());
}

// The pane is stored by name and looked up at once, so it must already be in the tree when this
// property is read. If it is not, clientPane_ becomes null and a line is printed.
void QV_View_PresetSaver::setProperty(const char* name, int32_t id, const char* value) {
    QV_FontControl::setProperty(name, id, value);
    if (name && value && std::strcmp(name, "clientpane") == 0) {
        clientPane_ = findNamed(value);
        if (!clientPane_) std::printf("WOOOPS... %s wants clientpane %s, but it doesn't exist...\n", getName(), value);
    }
}

// With a null array the call just returns the number of entries, so a caller can size the array
// first. The 3 in both returns must match the entries written here, which point at the saver's own
// fields.
int QV_View_PresetSaver::getAttributeNames(QV_View_Property* out) {
    const int count = QV_FontControl::getAttributeNames(out);
    if (!out) return count + 3;
    out[count] = QV_View_Property::yesNo("openBrowserOption", &openBrowserOption_, true);
    out[count + 1] = QV_View_Property::yesNo("canCopyPaste", &canCopyPaste_, true);
    out[count + 2] = QV_View_Property::yesNo("canSave", &canSave_, true);
    return count + 3;
}
