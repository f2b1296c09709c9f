/*
 * Builds a small editor in which a test can load a script and look at the controls that result.
 * The editor's constructor puts up the control tree and registers the control types, `load` hands
 * the script to the host, and the find methods look controls up by name. `describeTree` turns the
 * loaded tree into text, so two trees can be compared as strings. Controls bind to the parameters
 * of the engine double, which keeps its records and their extra data in two vectors with the same
 * indices.
 */
#pragma once
// A headless editor ready for scripts: the stand-in control types installed (knobs and labels are the real
// ones), a tree of a top-level control, the edit root and the root view, the standard set-up done, over an engine
// double that carries a few of the product's parameters under their real module and parameter names.
#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "tests/QV_View/Interface/ControlStandIns.h"
#include "tests/QV_View/Interface/ViewManFixtures.h"
#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/ViewMan/QV_RootView.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace ScriptFixture {

// Binary mode leaves line endings as they are, so the text can be compared byte by byte. A file
// that cannot be opened gives an empty string.
inline std::string readScript(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void writeScript(const std::string& path, const std::string& text) {
    // The stream is a temporary, closed at the end of the statement, so the file can be read back
    // at once. Earlier contents are replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// Parameters by module and short name, in table order.
class ScriptEngine : public ViewManFixtures::FakeEngineInterface {
public:
    // The strings are kept as pointers, so they must live as long as the engine; literals do.
    // `moduleIndex` has to stay within 0 to 7, the size of the module records.
    struct Parameter {
        const char* module;
        const char* name;
        int32_t style;
        float minimum;
        float maximum;
        int32_t moduleIndex;
        const char* oneText;  // the value text of 1
    };

    ScriptEngine() : FakeEngineInterface({"MidiC", "UI_op", "updCplx", "GFile"}) {
        // From the product's table: a continuous level, a stepped list with names, an on/off, a selector.
        add({"OSC1", "Vol", 1, 0, 100, 3, "1.00"});
        add({"LFO1", "Wave", 0, 0, 7, 5, "Saw"});
        add({"LFO1", "Polar", 0, 0, 1, 5, "On"});
        add({"OSC1", "Voices", 0, 1, 16, 3, "1"});
    }

    // Both vectors grow together, so one index serves for the record, its entry and the ParamID:
    // the first parameter gets 0. The minimum is passed once more as the last value. Adding may
    // move the records, so pointers obtained earlier do not survive a later call.
    void add(const Parameter& parameter) {
        QV_ParameterInfo info = QV_ParameterInfo::make(parameter.name, parameter.name, parameter.style, 0,
                                                       parameter.minimum, parameter.maximum, parameter.minimum);
        info.ParamID = int32_t(table_.size());
        info.moduleID = parameter.moduleIndex;
        table_.push_back(info);
        entries_.push_back(parameter);
    }

    QV_ParameterInfo* findParameter(const char* module, const char* name) override {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (std::strcmp(entries_[i].module, module) == 0 && std::strcmp(entries_[i].name, name) == 0)
                return &table_[i];
        // Names missing from this table, such as those in "PCore", are left to the base double.
        return ViewManFixtures::FakeEngineInterface::findParameter(module, name);
    }
    // The "PCore" parameters of the base double are in module 0; the others where the table puts them.
    int32_t getNumModules() override { return 8; }
    QV_ModuleInfo* getModuleInfo(int32_t moduleIndex) override {
        const char* name = moduleIndex == 0 ? "PCore" : nullptr;
        for (const Parameter& entry : entries_)
            if (entry.moduleIndex == moduleIndex) name = entry.module;
        // An index that no entry uses, such as 4, has no module. The check also comes before the
        // record array is indexed.
        if (!name) return nullptr;
        // Each module has a record of its own, filled again on each call, so a pointer for one
        // module stays valid when another is asked for.
        QV_ModuleInfo& record = moduleRecords_[size_t(moduleIndex)];
        QV_STD::strcpy32(record.shortName, name);
        record.moduleId = moduleIndex;
        return &record;
    }
    int32_t getNumParameters() override { return int32_t(table_.size()); }
    QV_ParameterInfo* getParameterInfo(int32_t index, bool) override {
        // The cast turns a negative index into a very large number, so one comparison covers both
        // ends.
        return size_t(index) < table_.size() ? &table_[size_t(index)] : nullptr;
    }
    QV_ValueString valueToString(QV_View_Interface*, int32_t index, QV_ValueVariant value, int) override {
        // Only a value of exactly 1 has a text, and any other gives an empty string. The index is
        // checked here, before the entry is read.
        const bool one = value.asFloat() == 1.0f && size_t(index) < entries_.size();
        return QV_ValueString(one ? entries_[size_t(index)].oneText : "", "", kQV_ValueTemplate);
    }
    std::optional<std::string> getStringParameter(const char* module, const char* name) override {
        // Answers only once a test has set `gFile`, and only for this one name; otherwise there is
        // no value, which differs from an empty one.
        if (gFile && std::strcmp(module, "PCore") == 0 && std::strcmp(name, "GFile") == 0) return *gFile;
        return std::nullopt;
    }

    std::optional<std::string> gFile;

private:
    std::vector<QV_ParameterInfo> table_;
    std::vector<Parameter> entries_;
    std::array<QV_ModuleInfo, 8> moduleRecords_{};
};

// The editor with its tree; the top-level control has the given size.
class ScriptEditor {
public:
    // Over the engine double, or over another view interface (a real engine's).
    explicit ScriptEditor(float width = 1000, float height = 600, QV_View_Interface* other = nullptr)
        : host(other ? other : &engine) {
        // The order matters: the top control becomes the host's root before the edit root is hung
        // below it, and the root view is reset once the edit root is known. The types are
        // registered last, but still before any script can be loaded.
        auto* top = new QV_ViewControl(&host, {0, 0, width, height});
        top->setName("top");
        host.setRootControl(top);
        auto* editRoot = new QV_ViewControl(&host, {0, 0, width, height});
        editRoot->setName("editRootControl");
        top->addControl(editRoot, QV_ViewControl::kAllLayers, true);
        host.setEditRoot(editRoot);
        host.resetRootView();
        host.registerControlTypes();
    }
    ~ScriptEditor() { host.beforeDelete(); }

    void load(const std::string& text, bool editSetup = true) {
        host.loadScript(text.c_str(), int(text.size()), editSetup);
    }
    QV_ViewControl* find(const char* name) {
        // Gives null both when nothing has that name and when the object found is not a control.
        // The typed variants below also give null for a control of another type, so a test should
        // check before use.
        return dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(host.getRootViewControl(), name));
    }
    StandInControl* findStandIn(const char* name) { return dynamic_cast<StandInControl*>(find(name)); }
    QV_View_Label* findLabel(const char* name) { return dynamic_cast<QV_View_Label*>(find(name)); }
    QV_View_Knob* findKnob(const char* name) { return dynamic_cast<QV_View_Knob*>(find(name)); }
    QV_ViewControl* rootView() { return host.getRootView(); }

    // One line per control below the root view, depth first: what a save must keep.
    std::string describeTree() {
        std::string text;
        // A std::function, because the lambda has to call itself. The loop takes the siblings and
        // the recursion their children, so a control's line comes directly before those of its
        // descendants.
        std::function<void(QV_Tree*)> walk = [&](QV_Tree* node) {
            for (; node; node = node->next) {
                auto* control = dynamic_cast<QV_ViewControl*>(node);
                auto* standIn = dynamic_cast<StandInControl*>(node);
                auto* label = dynamic_cast<QV_View_Label*>(node);
                auto* knob = dynamic_cast<QV_View_Knob*>(node);
                auto* pane = dynamic_cast<QV_View_Pane*>(node);
                // Other nodes are passed over together with all that hangs below them.
                if (!standIn && !label && !knob && !pane) continue;
                const QV_Rect& b = control->getBounds();
                const auto* parent = dynamic_cast<QV_ViewControl*>(control->parent);
                char line[512];
                // Positions are printed relative to the parent: a control at x 110 in a parent at
                // x 100 gives 10.00. Two decimals keep tiny rounding differences out of the
                // comparison.
                std::snprintf(line, sizeof line, "%s %s in %s at %.2f %.2f %.2f %.2f mask %x", control->getTypeName(),
                              control->getName(), parent ? parent->getName() : "-",
                              double(b.x - (parent ? parent->getBounds().x : 0)),
                              double(b.y - (parent ? parent->getBounds().y : 0)), double(b.w), double(b.h),
                              control->getLayerMask());
                text += line;
                for (int i = 0; i < 4; ++i)
                    if (const QV_Colour* colour = control->getColour(i)) text += std::string(" c") + char('0' + i) + "=" + colour->getName();
                if (label || pane) {
                    if (label && label->getText()[0]) text += std::string(" text ") + label->getText();
                    if (pane) text += " layers " + std::to_string(pane->getNumLayers());
                    text += "\n";
                    walk(node->firstChild);
                    continue;
                }
                if (const QV_ParameterInfo* bound = control->getParamInfo(0)) {
                    const QV_ModuleInfo* module = host.getViewInterface()->getModuleInfo(bound->moduleID);
                    const QV_ValueToString::Converter* converter = control->getPort(0)->converter;
                    text += std::string(" binds ") + (module ? module->shortName : "?") + "/" + bound->shortName +
                            (converter ? " via " + converter->getName() : "");
                }
                // The number of ports is checked first, so a control without listener ports is not
                // asked for its port 0.
                const QV_ListenerRecord* listened = control->getNumListenerPorts() > 0 ? control->getListener(0) : nullptr;
                if (listened && listened->source) text += std::string(" listens to ") + listened->source->getName();
                char attributes[96];
                if (knob)
                    std::snprintf(attributes, sizeof attributes, " customScale %.2f customSnap %.2f",
                                  double(knob->customScale), double(knob->customSnap));
                else
                    std::snprintf(attributes, sizeof attributes, " fine %.3f coarse %.2f", double(standIn->fine_),
                                  double(standIn->coarse_));
                text += attributes;
                text += "\n";
                walk(node->firstChild);
            }
        };
        // Starts at the first child, so the root view has no line itself. Without a root view the
        // text is empty.
        if (rootView()) walk(rootView()->firstChild);
        return text;
    }

    ControlStandIns standIns;
    ScriptEngine engine;
    // Declared last, so it is built after the engine whose address it receives and destroyed
    // before it.
    ViewManFixtures::ProductViewMan host;
};

}  // namespace ScriptFixture
