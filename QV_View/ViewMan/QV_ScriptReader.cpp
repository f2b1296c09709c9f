// The GUI script reader: one statement per line, executed at once. Look-ups go through a cache of the last
// control and its container, so a script that lists a control's lines right after its CONTROL line needs no tree
// search; the style list lives for one text.
#include "QV_View/ViewMan/QV_ScriptReader.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "VoxarumFrame/Preferences/QV_Preferences.h"
#include "QV_View/Graphics/QV_CG_ViewGraphic.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "VoxarumFrame/Text/QV_ScriptLine.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Graphics/QV_View_StackGraphic.h"
#include "QV_View/Controls/Shapes/QV_ShapeFactory.h"
#include "QV_View/Graphics/QV_Shape.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace {

// Both pointers only refer to controls in the tree and own nothing. They are shared by all
// readers, and loadScript sets them back to the root before each text.
QV_ViewControl* gLastControl = nullptr;
QV_ViewControl* gCurrentContainer = nullptr;

QV_ViewControl* asControl(QV_Tree* node) { return dynamic_cast<QV_ViewControl*>(node); }

// The search begins with the control itself, so a container is its own answer; null means that no
// container lies on the way up.
QV_ViewControl* containerOf(QV_ViewControl* control) {
    for (QV_ViewControl* node = control; node; node = asControl(node->parent))
        if (node->isContainer()) return node;
    return nullptr;
}

QV_ViewControl* searchFrom(QV_ViewControl* first, const char* name) {
    return first ? asControl(QV_GuiObject::findObjectByName(first, name)) : nullptr;
}

bool hasName(QV_Tree* node, const char* name) { return node && std::strcmp(node->getName(), name) == 0; }

// The buffers have fixed sizes, so names and values are cut when they are copied in. The number is
// handed on to setProperty together with the name.
struct ScriptStyle {
    struct Property {
        char name[32];
        char value[256];
        int32_t id;
    };
    char name[32];
    std::vector<Property> properties;
};

// Reads one text; every statement of the table has one method.
class ScriptReader {
public:
    // With editSetup the controls become editable and the graphics get other status flags; the
    // flag holds for the whole text.
    ScriptReader(QV_ViewMan& viewMan, bool editSetup) : viewMan_(viewMan), editSetup_(editSetup) {}

    void run(const char* text, int length) {
        int position = 0;
        while (position < length) {
            // One line object serves all statements, so it must be emptied before the next line is
            // split into it.
            line_.clear();
            QV_ScriptLine::tokenize(&position, text, length, &line_);
            const char* keyword = line_.tokens[0];
            // A line starting with a dot is meant for others and goes to the registry. Its number
            // of tokens is one more than its separators.
            if (keyword[0] == '.') viewMan_.forwardScriptCommand(&line_, line_.separatorCount + 1);
            // Characters before 'A' start no statement: this passes over empty lines, digits and
            // the dot lines just forwarded. The cast keeps bytes above 127 from counting as
            // negative.
            if (static_cast<unsigned char>(keyword[0]) < 'A') continue;
            execute(keyword);
        }
    }

private:
    const char* text(int entry) {
        int found = 0;
        return QV_ScriptLine::getAttribute(&line_, entry, &found);
    }
    // The number of values read; the values are in the line's array of the attribute's kind.
    int numbers(int entry) {
        // The next read may overwrite the arrays, so a statement copies its values out before it
        // asks for another attribute of the same kind.
        int found = 0;
        QV_ScriptLine::getAttribute(&line_, entry, &found);
        return found;
    }
    // An absent number reads as 0, which callers cannot tell from a written 0.
    int32_t integer(int entry) { return numbers(entry) > 0 ? line_.intValues[0] : 0; }

    void execute(const char* keyword) {
        struct Statement {
            const char* keyword;
            void (ScriptReader::*run)();
        };
        // Keywords are compared exactly, in upper case. A keyword that is not in the table is
        // ignored without a message, and the reader goes on with the next line.
        static constexpr Statement kStatements[] = {
            {"CONTROL", &ScriptReader::control},        {"PROPERTY", &ScriptReader::property},
            {"PARAMETER", &ScriptReader::parameter},    {"LISTENER", &ScriptReader::listener},
            {"STYLE", &ScriptReader::style},            {"ADD_STYLE", &ScriptReader::addStyle},
            {"S_PROPERTY", &ScriptReader::styleProperty}, {"COLOUR", &ScriptReader::colour},
            {"COL_ELEMENT", &ScriptReader::colourElement}, {"GRAPHIC", &ScriptReader::graphic},
            {"GR_PROPERTY", &ScriptReader::graphicProperty}, {"CURSOR", &ScriptReader::cursor},
            {"DEFAULT", &ScriptReader::preferenceDefault}, {"V_PROPERTY", &ScriptReader::viewProperty},
            {"INCLUDE", &ScriptReader::include},        {"ALTERNATIVE", &ScriptReader::alternative},
            {"THEME", &ScriptReader::theme},
        };
        for (const Statement& statement : kStatements)
            if (std::strcmp(keyword, statement.keyword) == 0) return (this->*statement.run)();
    }

    QV_ViewControl* firstTopLevel() { return viewMan_.getRootViewControl(); }

    void control() {
        const char* type = text(kQV_Attr_Control_Type);
        // Only the type is required. A missing name, size, mask or parent has a fallback further
        // down.
        if (!type) return;
        const char* name = text(kQV_Attr_Control_Name);
        QV_Rect bounds;
        const bool hasBounds = numbers(kQV_Attr_Control_Bounds) > 0;
        if (hasBounds) {
            bounds = {line_.floatValues[0], line_.floatValues[1], line_.floatValues[2], line_.floatValues[3]};
            // Only the right and bottom edges are tested: x = 10.5 with w = 20.5 ends at 31 and
            // passes, x = 10 with w = 20.5 ends at 30.5 and is reported. The control is created
            // with these bounds in either case.
            const float right = bounds.x + bounds.w;
            const float bottom = bounds.y + bounds.h;
            if (std::floor(right) != right || std::floor(bottom) != bottom) {
                QV_STD::printMessage("Crazy Bounds - %s", name ? name : "");
                QV_STD::printMessage("%s: %f %f %f %f", "Bounds", double(bounds.x), double(bounds.y),
                                     double(bounds.w), double(bounds.h));
            }
        }
        QV_ViewControl* control = viewMan_.createControl(type, hasBounds ? &bounds : nullptr);
        if (!control) return;
        // The flag is set or cleared explicitly, so the result does not depend on what
        // createControl left in it.
        if (editSetup_) {
            control->setEditFlags(control->getEditFlags() | QV_ViewControl::kEditable);
        } else {
            control->setStatusFlags(false, true, false);
            control->setEditFlags(control->getEditFlags() & ~QV_ViewControl::kEditable);
        }
        if (name) {
            control->setName(name);  // as stored: a long name is cut
            // The free name is sought for the stored, possibly cut name: two long names that
            // differ only past the cut would otherwise count as different and end up equal.
            control->setName(uniqueName(control->getName()).c_str());
        }
        // A control without a mask belongs to all layers.
        const uint32_t layerMask =
            numbers(kQV_Attr_Control_LayerMask) > 0 ? line_.hexValues[0] : QV_ViewControl::kAllLayers;

        const char* parentName = text(kQV_Attr_Control_Parent);
        QV_ViewControl* parent = nullptr;
        if (parentName) {
            // The nearest match wins: first the last control, then its parents upwards, and only
            // then the whole tree. Nested controls thus find the parent written just above them,
            // even when it was given another name.
            for (QV_ViewControl* node = gLastControl; node && !parent; node = asControl(node->parent))
                if (answersTo(node, parentName)) parent = node;
            if (!parent) parent = searchFrom(firstTopLevel(), parentName);
        }
        if (!parent) {
            QV_STD::printMessage("CONSISTENCY ERROR: Control %s wants parent %s, but couldn't find it",
                                 name ? name : "", parentName ? parentName : "");
            // A control whose parent is unknown is not lost: it goes under the root and the script
            // continues.
            parent = firstTopLevel();
        } else if (parent->getHost() != &viewMan_) {
            // This is only reported; the control is still added to that parent.
            QV_STD::printMessage("NOT SAME VIEWMAN - newParent->getViewMan() != this");
        }
        if (!parent) {
            // A view manager without a tree has nowhere to put the control.
            delete control;
            return;
        }
        parent->addControl(control, layerMask, true);
        // Compares with the name in the script, so cut names are remembered as well as numbered
        // ones. If a second "Knob" became "Knob 2", the PROPERTY lines that follow still say
        // "Knob" and must reach it.
        if (name && std::strcmp(control->getName(), name) != 0) {
            renamed_ = control;
            renamedFrom_ = name;
        }
        // Set only after the control is in the tree, because the look-ups walk from here to its
        // parent, child and neighbour.
        gLastControl = control;
        if (parent->isContainer()) gCurrentContainer = parent;
    }

    // The control of that name, tried where a well-ordered script has it first.
    QV_ViewControl* lookUp(const char* name) {
        if (!name) return nullptr;
        QV_ViewControl* found = nullptr;
        // The control itself, its first child and its next sibling cost one comparison each. If
        // all three fail, the current container is searched, and last the whole tree.
        if (gLastControl) {
            if (answersTo(gLastControl, name)) found = gLastControl;
            else if (hasName(gLastControl->firstChild, name)) found = asControl(gLastControl->firstChild);
            else if (hasName(gLastControl->next, name)) found = asControl(gLastControl->next);
        }
        if (!found) found = searchFrom(gCurrentContainer, name);
        if (!found) found = searchFrom(firstTopLevel(), name);
        if (!found) return nullptr;
        // A hit moves the cache, so further lines for the same control end at the first
        // comparison. A miss returns earlier and leaves the cache as it was.
        gLastControl = found;
        gCurrentContainer = containerOf(found);
        return found;
    }

    void property() {
        QV_ViewControl* control = lookUp(text(kQV_Attr_Property_Control));
        if (!control) return;
        control->setProperty(text(kQV_Attr_Property_Name), integer(kQV_Attr_Property_Id),
                             text(kQV_Attr_Property_Value));
    }

    void parameter() {
        const char* name = text(kQV_Attr_Parameter_Control);
        if (!name) return;
        // Only the last control is tried before the whole tree is searched, and the cache is not
        // moved by the result.
        QV_ViewControl* control = answersTo(gLastControl, name) ? gLastControl : searchFrom(firstTopLevel(), name);
        if (!control) return;
        const char* valueString = text(kQV_Attr_Parameter_ValueString);
        // The word "generic" stands for no value string and is passed on as null.
        if (valueString && std::strcmp(valueString, "generic") == 0) valueString = nullptr;
        control->connectParameter(text(kQV_Attr_Parameter_Port), text(kQV_Attr_Parameter_Module),
                                  text(kQV_Attr_Parameter_Parameter), valueString);
    }

    void listener() {
        const char* sourceName = text(kQV_Attr_Listener_Control);
        // Both controls must already exist when the line is read, as nothing is kept for later; a
        // LISTENER line that comes before one of its controls has no effect.
        QV_ViewControl* source = sourceName ? searchFrom(firstTopLevel(), sourceName) : nullptr;
        const char* targetName = text(kQV_Attr_Listener_ListenTo);
        if (!targetName) return;
        QV_ViewControl* target = searchFrom(firstTopLevel(), targetName);
        if (!source || !target) return;
        // A negative index means that the source has no port of that name. Both ports must be
        // found before the record is created.
        const int32_t index = source->findListenerPort(text(kQV_Attr_Listener_Port));
        QV_ParameterPort* port = target->findPort(text(kQV_Attr_Listener_ExtPort));
        // The record refers to the index inside the target's descriptor and to the target itself,
        // so it is of use only as long as both exist.
        if (index >= 0 && port && port->descriptor)
            source->setListener(index, new QV_ListenerRecord{&port->descriptor->index, target});
    }

    ScriptStyle* findStyle(const char* name) {
        // The first style of the name wins. The pointer is good only until the next ADD_STYLE,
        // which may move the list in memory.
        for (ScriptStyle& style : styles_)
            if (std::strcmp(style.name, name) == 0) return &style;
        return nullptr;
    }

    void style() {
        QV_ViewControl* control = lookUp(text(kQV_Attr_Style_Control));
        const char* name = text(kQV_Attr_Style_Style);
        if (!control || !name) return;
        const int32_t id = integer(kQV_Attr_Style_Id);
        ScriptStyle* style = nullptr;
        // The number is only a shortcut into the list and counts only if the style at that place
        // has the right name. An absent number reads as 0 and is checked in the same way, so a
        // wrong guess just leads to the search by name.
        if (id >= 0 && size_t(id) < styles_.size() && std::strcmp(styles_[size_t(id)].name, name) == 0)
            style = &styles_[size_t(id)];
        else style = findStyle(name);
        if (!style) return;
        // The values are applied at once, so S_PROPERTY lines that follow this statement do not
        // change the control any more.
        for (const ScriptStyle::Property& property : style->properties)
            control->setProperty(property.name, property.id, property.value);
    }

    void addStyle() {
        const char* of = text(kQV_Attr_AddStyle_Of);
        if (!of) return;
        ScriptStyle& style = styles_.emplace_back();
        QV_STD::strcpy32(style.name, of);
    }

    void styleProperty() {
        const char* styleName = text(kQV_Attr_SProperty_Style);
        if (!styleName || styles_.empty()) return;
        const char* name = text(kQV_Attr_SProperty_Name);
        const char* value = text(kQV_Attr_SProperty_Value);
        if (!name || !value) return;
        // Property lines usually follow their ADD_STYLE line, so the newest style is tried before
        // the list is searched.
        ScriptStyle* style =
            std::strcmp(styles_.back().name, styleName) == 0 ? &styles_.back() : findStyle(styleName);
        if (!style) return;
        ScriptStyle::Property& property = style->properties.emplace_back();
        QV_STD::strcpy32(property.name, name);
        std::strncpy(property.value, value, sizeof property.value - 1);
        // strncpy writes no end mark when the value fills the space, so it is set by hand; of a
        // longer value 255 bytes remain.
        property.value[sizeof property.value - 1] = 0;
        property.id = integer(kQV_Attr_SProperty_Id);
    }

    // The colour of that name with the line's value; a new one goes into the colour list, or under the gradient.
    // Null when the line lacks the name or a non-zero value.
    QV_Colour* setColour(int nameEntry, int rgbaEntry, int locationEntry, QV_Colour* gradient) {
        const char* name = text(nameEntry);
        // A missing value and a written 0 are the same here, so a line cannot set a colour to 0.
        const uint32_t value = numbers(rgbaEntry) > 0 ? line_.hexValues[0] : 0u;
        if (!name || value == 0) return nullptr;
        QV_Colour* colour = viewMan_.findColour(name);
        if (colour) {
            // A known colour is changed in place and not replaced, so pointers to it stay valid
            // and show the new value.
            colour->setPacked(value);
        } else {
            colour = new QV_Colour(&viewMan_, name, value);
            // The new colour goes to exactly one place, either the gradient or the list of the
            // view manager.
            if (gradient) gradient->add(colour);
            else viewMan_.addColour(colour);
            if (!editSetup_) colour->setStatusFlags(true, true, false);
        }
        // Applies to a colour found by name as well, which is marked as an element although it is
        // not added to the gradient again.
        if (gradient) colour->setElement(true);
        if (numbers(locationEntry) > 0) colour->setLocation(line_.floatValues[0]);
        return colour;
    }

    void colour() { setColour(kQV_Attr_Colour_Name, kQV_Attr_Colour_Rgba, kQV_Attr_Colour_Location, nullptr); }

    void colourElement() {
        const char* parentName = text(kQV_Attr_ColElement_Parent);
        // The gradient must have been defined by an earlier line; otherwise the element is
        // dropped.
        if (QV_Colour* parent = parentName ? viewMan_.findColour(parentName) : nullptr)
            setColour(kQV_Attr_ColElement_Name, kQV_Attr_ColElement_Rgba, kQV_Attr_ColElement_Location, parent);
    }

    void graphic() {
        const char* type = text(kQV_Attr_Graphic_Type);
        if (!type) return;
        const char* name = text(kQV_Attr_Graphic_Name);
        // A graphic of that name is kept and only gets new status flags below; its type and path
        // are not compared with the line.
        QV_Graphic* graphic = name ? viewMan_.findGraphic(name) : nullptr;
        if (!graphic) {
            // Image graphics come from files, so a line that names one not present creates
            // nothing.
            if (std::strcmp(type, "png") == 0 || std::strcmp(type, "scalable vector graphic") == 0) return;
            // The new graphic belongs to the theme that is current now, which is why theme() sets
            // the index before it loads anything.
            const int32_t setting = viewMan_.getCurrentThemeIndex();
            if (std::strcmp(type, "stack") == 0) graphic = new QV_View_StackGraphic(&viewMan_, setting);
            else graphic = createShape(type, &viewMan_, setting);
            // createShape returned null for the type, so the line is skipped.
            if (!graphic) return;
            graphic->setName(name);
            viewMan_.addGraphic(graphic);
            graphic->setPathIndex(integer(kQV_Attr_Graphic_Path));
        }
        // Graphics a theme brings are not written into the edited setup.
        if (editSetup_) graphic->setStatusFlags(true, false, false);
        else graphic->setStatusFlags(false, true, false);
    }

    void graphicProperty() {
        const char* name = text(kQV_Attr_GrProperty_Graphic);
        if (QV_Graphic* graphic = name ? viewMan_.findGraphic(name) : nullptr)
            graphic->readProperty(text(kQV_Attr_GrProperty_Name), integer(kQV_Attr_GrProperty_Id),
                                  text(kQV_Attr_GrProperty_Value));
    }

    void cursor() {
        const char* name = text(kQV_Attr_Cursor_Name);
        // A cursor needs a name and a hotspot; graphic and size may be missing.
        if (!name || numbers(kQV_Attr_Cursor_Hotspot) == 0) return;
        // Copied here because the size is read into the same float array further down.
        const vecT<float> hotspot{line_.floatValues[0], line_.floatValues[1]};
        const char* graphicName = text(kQV_Attr_Cursor_Graphic);
        // A cursor's image is any graphic of the editor: a vector one is drawn at the cursor's size.
        QV_Graphic* graphic = graphicName ? viewMan_.findGraphic(graphicName) : nullptr;
        // The flag goes to the cursor along with the size, so that a missing size can be told from
        // one written as zero.
        const bool hasSize = numbers(kQV_Attr_Cursor_Size) > 0;
        const vecT<float> size = hasSize ? vecT<float>{line_.floatValues[0], line_.floatValues[1]} : vecT<float>{};
        viewMan_.addCursor(QV_Cursor(name, graphic, hotspot, size, hasSize));
    }

    void preferenceDefault() {
        const char* type = text(kQV_Attr_Default_Type);
        // Each missing part has its own message and ends the statement, so no incomplete default
        // is stored.
        if (!type) return QV_STD::printMessage("type NULL");
        const char* property = text(kQV_Attr_Default_Property);
        if (!property) return QV_STD::printMessage("property NULL");
        const char* value = text(kQV_Attr_Default_Value);
        if (!value) return QV_STD::printMessage("value NULL");
        viewMan_.setPreferenceValue(type, property, value, integer(kQV_Attr_Default_Id), 2, false);
    }

    void viewProperty() {
        const char* name = text(kQV_Attr_GrProperty_Name);
        if (!name) return;
        // Reads the same attributes as GR_PROPERTY, but the receiver is the view manager, so no
        // graphic is looked up.
        viewMan_.setViewProperty(name, integer(kQV_Attr_GrProperty_Id), text(kQV_Attr_GrProperty_Value));
    }

    void include() {
        if (const char* name = text(kQV_Attr_Include_Filename)) viewMan_.loadScriptFile(name);
        takenNames_.reset();  // the included script added controls of its own
    }

    void alternative() {
        const char* file = text(kQV_Attr_Alternative_Filename);
        const char* name = text(kQV_Attr_Alternative_Name);
        if (!file || !name) return;
        // Checked before the theme is added: a name with a folder in it would lead the later load
        // out of the scripts' own place.
        if (!QV_ScriptReader::isPlainFileName(file)) {
            QV_STD::printMessage("ERROR: script name '%s' is no plain file name, ignored", file);
            return;
        }
        viewMan_.addTheme(file, name, 0, 0);
    }

    void theme() {
        const char* name = text(kQV_Attr_Theme_Name);
        if (!name) return;
        QV_ThemeRecord* record = viewMan_.findThemeByName(name);
        if (!record) return QV_STD::printMessage("Script doesn't exist, can't load Theme");
        // Must come before the load, since graphics created by the theme's script take the current
        // index.
        viewMan_.setCurrentThemeIndex(record->index);
        // A copy, because the script being loaded may add themes while its path is still in use.
        const std::string path = record->scriptPath;
        // Theme 0 is loaded as a plain script file, any other theme as a setup.
        if (record->index != 0) viewMan_.loadSetup(path.c_str(), 0, nullptr);
        else viewMan_.loadScriptFile(path.c_str());
        takenNames_.reset();
    }

    // Every later line addresses a control by its name alone, and a saved script lists all controls before their
    // properties: a second control of a taken name would lose its properties to the first on the next load. It
    // gets the first free name "<name> 2", "<name> 3" ... instead; lines that follow it in this script still
    // reach it under the name they give (answersTo).
    std::string uniqueName(const char* wanted) {
        // The tree is walked once, for the first named control, and the set is kept up to date
        // from then on. INCLUDE and THEME drop it, as they may change the tree behind this reader.
        if (!takenNames_) {
            takenNames_.emplace();
            for (QV_Tree* node = firstTopLevel(); node; node = node->next) collectNames(node);
        }
        std::string name = wanted;
        // An empty name is not counted as taken, so several controls may go without one.
        if (name.empty()) return name;
        for (int k = 2; takenNames_->count(name) != 0; ++k) {
            std::string suffix(1, ' ');
            suffix += std::to_string(k);
            // The stem is shortened so that the number fits into the stored name: " 12" needs 3
            // characters, which leaves kNameSize - 4 for the stem. Otherwise setName would cut off
            // the number and the name would be taken again.
            name = std::string(wanted).substr(0, size_t(QV_GuiObject::kNameSize - 1) - suffix.size()) + suffix;
        }
        if (name != wanted)
            QV_STD::printMessage("CONSISTENCY ERROR: Control name %s is taken, the control is named %s", wanted,
                                 name.c_str());
        // Entered at once, so the next control of the same name gets the next number.
        takenNames_->insert(name);
        return name;
    }

    void collectNames(QV_Tree* node) {
        takenNames_->insert(node->getName());
        // Goes down through the children of each node; the siblings at the top are walked by the
        // caller.
        for (QV_Tree* child = node->firstChild; child; child = child->next) collectNames(child);
    }

    bool answersTo(QV_Tree* node, const char* name) const {
        // The old name counts only for the most recently renamed control, and only where this
        // method is asked. The tree search knows stored names alone, so it finds the first holder
        // of the name instead.
        return hasName(node, name) || (node && node == renamed_ && renamedFrom_ == name);
    }

    QV_ViewMan& viewMan_;
    const bool editSetup_;
    QV_ScriptLine line_;
    std::vector<ScriptStyle> styles_;
    std::optional<std::unordered_set<std::string>> takenNames_;  // names in the tree, gathered on first use
    // Only compared with other pointers and not followed, so it needs no control behind it.
    const QV_Tree* renamed_ = nullptr;                            // the last control given another name
    std::string renamedFrom_;                                     // the name its script gave it
};

}  // namespace

namespace QV_ScriptReader {

// Also needed before cached controls are deleted, since the next look-up would follow the old
// pointers.
void resetLookupCache(QV_ViewControl* firstTopLevel) {
    gLastControl = firstTopLevel;
    gCurrentContainer = firstTopLevel;
}

// Refuses null, an empty name, both kinds of separators and the two folder names "." and "..".
// Dots within a name are allowed.
bool isPlainFileName(const char* name) {
    if (!name || !*name) return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\')) return false;
    return std::strcmp(name, "..") != 0 && std::strcmp(name, ".") != 0;
}

}  // namespace QV_ScriptReader

void QV_ViewMan::loadScript(const char* text, int length, bool editSetup) {
    // Done even for an empty text, so nothing from the previous tree stays in the cache.
    QV_ScriptReader::resetLookupCache(getRootViewControl());
    if (!text || length <= 0) return;
    // The reader lives for this call only; its styles, taken names and renamed control end with
    // the text.
    ScriptReader(*this, editSetup).run(text, length);
}

void QV_ViewMan::forwardScriptCommand(QV_ScriptLine* line, int tokenCount) {
    // The number of tokens travels as the argument and the line as the data. The line still
    // belongs to the reader, which empties it for the next statement, so a receiver must copy what
    // it wants to keep.
    sendToRegistry(0, QV_ControlMessage::kScriptCommand, tokenCount, line);
}

void QV_ViewMan::setViewProperty(const char* name, int id, const char* value) {
    if (!name) return;
    if (std::strcmp(name, "ObjectInstance") == 0) {
        int32_t number = 0;
        // A missing or unreadable number counts as 0, and setObjectInstance is called in any case.
        if (!value || QV_STD::SScanf(value, "%d", &number) != 1) number = 0;
        setObjectInstance(number);
    } else if (std::strcmp(name, "Author") == 0) {
        setAuthor(value ? value : "");
    } else if (std::strcmp(name, "Preference") == 0) {
        // Unlike the author, which becomes empty without a value, a preference without one is left
        // as it is. Names other than these three are ignored.
        if (value) QV_Preferences::readProperty(id, value, *this);
    }
}
