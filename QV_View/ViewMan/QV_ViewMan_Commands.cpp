// The command dispatcher: the button actions that buttons and menus name by four-character code.
#include <boost/filesystem/operations.hpp>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "Platform/Foundation/Workspace.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/ViewMan/QV_RootView.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Base/QV_ViewControlUndo.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Turns a four-character command code into an editor action. dispatchCommand is the entry: it
// compares the code with commandCode constants and then calls a method of the view manager,
// toggles something on the preset list, or sends a message through the control registry. Aligning
// and transforming push their undo before they touch the selection and close the step afterwards,
// so one command can be undone as a whole. A code that no case matches is ignored.
constexpr uint32_t commandCode(const char (&text)[5]) { return QV_ViewMan::fourCharCode(text); }

// Placeholders: the maker's site and code-submission page are not real addresses.
constexpr const char* kCommandMakerSite = "https://example.com/";
// The filtered code is appended directly to this text, so it has to end exactly where the query
// value begins.
constexpr const char* kCommandSubmitPage = "https://example.com/submit?code=";
constexpr const char* kCommandSubmitProduct = "Lumeck";

// The wanted setting is given as the text the parameter displays, not as a number; setMpeValues
// searches for the value that shows this text.
struct MpeTarget {
    const char* module;
    const char* parameter;
    const char* text;
};
constexpr MpeTarget kCommandMpeTargets[] = {
    {"MPE", "Status", "On"},   {"PCore", "CtrlA", "CC 74 Sound 5"}, {"VCC", "Mode", "poly"},
    {"VCC", "PB", "MPE"},      {"VCC", "PBD", "MPE"},               {"Voice", "Logic", "P5Poly"},
};

}  // namespace

// Gives null without an interface or a module name, so callers test the result before use.
ModulePresetList* QV_ViewMan::findPresetList(const char* moduleName) {
    return viewInterface_ && moduleName ? viewInterface_->findModulePresetList(moduleName) : nullptr;
}

void QV_ViewMan::stepPreset(const char* moduleName, bool next) {
    if (ModulePresetList* list = findPresetList(moduleName)) next ? list->selectNextPreset() : list->selectPreviousPreset();
}

bool QV_ViewMan::openWebAddress(const std::string& address) { return Platform::Foundation::openURL(address); }

bool QV_ViewMan::openFolder(const std::string& path) {
    boost::system::error_code error;
    // The test for an empty path must come first, because front() needs a character. The
    // error_code form makes a path that cannot be examined count as no directory instead of
    // throwing.
    if (path.empty() || path.front() != '/' || !boost::filesystem::is_directory(path, error)) return false;
    return Platform::Foundation::openItem(path);
}

void QV_ViewMan::dispatchCommand(uint32_t code, const char* argument) {
    // A null argument and an empty one are treated alike, as no argument.
    const bool withArgument = argument && *argument;
    switch (code) {
        case commandCode("nepr"):
        case commandCode("pvpr"): {
            const bool next = code == commandCode("nepr");
            // With Command held at the last recorded input event, a signed number of pending steps
            // is set as well, negative for backwards; the single step below happens in either
            // case.
            if (lastModifiers_ & QV_Keys::kCommand) setPendingPresetSteps(next ? kCommandPresetSteps : -kCommandPresetSteps);
            stepPreset(withArgument ? argument : "Presets", next);
            return;
        }
        case commandCode("undo"): undo(); return;
        case commandCode("redo"): redo(); return;
        case commandCode("alnt"): alignSelection(2); return;
        case commandCode("alnl"): alignSelection(12); return;
        case commandCode("alnr"): alignSelection(24); return;
        case commandCode("alnb"): alignSelection(4); return;
        case commandCode("xfrm"): transformSelection(); return;
        case commandCode("xarr"): arraySelection(); return;
        case commandCode("_web"):
        case commandCode("_lnk"):
            if (!openWebAddress(withArgument ? argument : kCommandMakerSite))
                QV_STD::printMessage("ERROR: refused to open the address %s", withArgument ? argument : kCommandMakerSite);
            return;
        case commandCode("_dir"):
            // Without an argument nothing happens and nothing is logged, as there is no default
            // folder.
            if (withArgument && !openFolder(argument)) QV_STD::printMessage("ERROR: cannot show the folder %s", argument);
            return;
        case commandCode("rmaM"): clearAllMidiLearn(); return;
        case commandCode("smpe"): setMpeValues(); return;
        case commandCode("tgsj"):
        case commandCode("tgef"):
        case commandCode("tgti"):
            // These three toggles act on the "Presets" list whatever argument was given, and do
            // nothing if it is not found.
            if (ModulePresetList* list = findPresetList("Presets")) {
                if (code == commandCode("tgsj")) list->toggleShowJunk();
                else if (code == commandCode("tgef")) list->toggleShowEmptyFolders();
                else list->toggleTagInspector();
            }
            return;
        case commandCode("folU"):
        case commandCode("cleF"):
        case commandCode("resP"):
        case commandCode("pbSD"):
        case commandCode("pbSS"): {
            // The five codes differ just in the message type. The last arm needs no test, since
            // the case labels admit no sixth code.
            const uint32_t type = code == commandCode("folU")   ? QV_ControlMessage::kFolderUp
                                  : code == commandCode("cleF") ? QV_ControlMessage::kFolderToTop
                                  : code == commandCode("resP") ? QV_ControlMessage::kRestorePreset
                                  : code == commandCode("pbSD") ? QV_ControlMessage::kShowDirectory
                                                                : QV_ControlMessage::kShowSearch;
            // receiveMessage takes its data as void*, to which a string literal does not convert,
            // hence the writable array; being static, it stays valid after the command returns.
            static char presetsModule[] = "Presets";
            if (rootControl_) rootControl_->sendToRegistry(0, type, 0, presetsModule);
            return;
        }
        case commandCode("_pst"): {
            const QV_ProcessDescription* description = getProcessDescription();
            if (!description || std::strcmp(description->sub, kCommandSubmitProduct) != 0) {
                QV_STD::printMessage("not Lumeck");
                return;
            }
            // Without an interface or a stored text this is empty, and the page is then opened
            // with an empty code.
            std::string text = viewInterface_ ? viewInterface_->getStringParameter("FDN", "Params").value_or("") : "";
            std::string kept;
            // At most 256 characters are read. Digits, capitals and the marks - ! ? are kept,
            // small letters become capitals and the rest is dropped: "ab-1 c_2" gives "AB-1C2".
            // The casts to uint8_t matter because the cctype functions are undefined for negative
            // values.
            for (size_t i = 0; i < text.size() && i < 256; ++i) {
                const char c = text[i];
                if (std::isdigit(uint8_t(c)) || std::isupper(uint8_t(c)) || c == '-' || c == '!' || c == '?')
                    kept += c;
                else if (std::islower(uint8_t(c)))
                    kept += char(std::toupper(uint8_t(c)));
            }
            // Up to 31 characters pass; with 32 the sum is 33 and the command ends without a
            // message.
            if (kept.size() + 1 > 32) return;
            const std::string address = kCommandSubmitPage + kept;
            QV_STD::printMessage("%s", address.c_str());
            // Going through the link command reuses its error message; the string outlives the
            // nested call, so the pointer stays valid.
            dispatchCommand(commandCode("_lnk"), address.c_str());
            return;
        }
        default: return;
    }
}

void QV_ViewMan::alignSelection(int code) {
    // The first selected control supplies the rectangle to align to, so at least two controls have
    // to be selected.
    if (!isMultipleSelection()) return;
    QV_ViewControl* first = selection_;
    first->pushEditUndo("move", 0, false, false);
    first->alignToRect(first->getRect(), code, true);
    closeUndoStep();
}

void QV_ViewMan::transformSelection() {
    QV_ViewControl* first = selection_;
    auto* root = dynamic_cast<QV_RootView*>(rootView_);
    if (!first || !root) return;
    const vecT<float> offset = root->getTransformOffset();
    // The root view holds the scale in percent: 150 gives 1.5, and 100 gives exactly 1.0, which is
    // why the comparison below can be exact and choose the plain move.
    const float sx = root->getTransformScale().x / 100.0f;
    const float sy = root->getTransformScale().y / 100.0f;
    if (sx != 1.0f || sy != 1.0f) {
        first->pushEditUndo("scale", 0, true, false);
        first->moveBy(false, true, offset.x, offset.y);
        first->scaleBy(false, true, sx, sy);
    } else {
        first->pushEditUndo("move", 0, false, false);
        first->moveBy(false, true, offset.x, offset.y);
    }
    closeUndoStep();
}

void QV_ViewMan::arraySelection() {
    QV_ViewControl* first = selection_;
    auto* root = dynamic_cast<QV_RootView*>(rootView_);
    // The distance between the selected control and the one it was cloned from sets the spacing,
    // so a control without a clone source cannot be arrayed.
    QV_ViewControl* source = first ? first->getCloneSource() : nullptr;
    if (!source || !root) return;
    const QV_Rect a = first->getRect();
    const QV_Rect b = source->getRect();
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const int32_t count = root->getArrayCount();
    QV_STD::printMessage("doing %d clones now...", int(count));
    // The source and its first clone already count towards the total. With the source at x 10, the
    // clone at x 30 and a count of 5, dx is 20 and three more copies follow, each offset by 20
    // from the one before. A count of 2 or less adds none.
    for (int32_t i = 0; i + 2 < count; ++i) {
        QV_ViewControl* current = selection_;
        if (!current) break;
        QV_ViewControl* copy = current->clone(false, current->getParentControl(), dx, dy);
        if (!copy) break;
        // Linking each copy to its predecessor lets a later array command work out the spacing
        // from the newest pair.
        copy->setCloneSource(current);
        // The next round reads selection_ again, so the new copy has to become the selection for
        // the row to continue from it.
        selection_ = nullptr;
        root->collectSelection(&selection_, copy, false, true);
        latestControl_ = copy;
    }
}

void QV_ViewMan::setMpeValues() {
    if (!viewInterface_) return;
    for (const MpeTarget& target : kCommandMpeTargets) {
        QV_ParameterInfo* parameter = viewInterface_->findParameter(target.module, target.parameter);
        if (!parameter) {
            QV_STD::printMessage("MPE Set All Action: did not find param %s::%s", target.module, target.parameter);
            continue;
        }
        const int32_t id = parameter->ParamID;
        // Tries whole numbers from the first one not below the minimum: a range of 0.5 to 3 is
        // tried at 1, 2 and 3. The scan goes on after a match, so if two values show the same
        // text, the higher one is set last.
        for (float value = std::ceil(parameter->minValue); value <= parameter->maxValue; value += 1.0f) {
            const QV_ValueString text =
                viewInterface_->valueToString(viewInterface_, id, QV_ValueVariant::fromFloat(value), 0);
            if (text.getValue() != target.text) continue;
            const QV_View_Interface::ConnectedControls bound = viewInterface_->getConnectedControls(id, false);
            // A parameter that no control shows is still set below, but gets no undo object.
            if (bound.empty())
                QV_STD::printMessage("MPE Set All Action: did not find control for param %s::%s", target.module,
                                     target.parameter);
            else
                addUndoObject(new QV_ViewControl_ParameterUndoPort(this, "set mpe values",
                                                                   bound.front().second->index, bound.front().first));
            viewInterface_->view_setParameter(id, &value);
        }
    }
    // Closed once after the whole table, so that the undo objects added above are not split by
    // target.
    closeUndoStep();
}
