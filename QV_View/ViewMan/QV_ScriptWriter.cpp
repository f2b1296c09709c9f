// Saving the GUI script: the whole setup (plain, or optimised with a dated backup and styles) and the children of
// one control as a partial script. The text is built in memory and replaces the file only when complete, so a
// failed save never leaves the setup half written.
#include <boost/filesystem/operations.hpp>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "Platform/Darwin/FileCopy.h"
#include "VoxarumFrame/Preferences/QV_PreferenceEntry.h"
#include "VoxarumFrame/Preferences/QV_PreferencesView.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Controls/Base/QV_ScriptControlLines.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Edit flag bit that keeps a control out of the style pass and out of the property section of a
// whole save. A partial save ignores it.
constexpr uint32_t kNotForStyles = 0x1000000;

// A script text built in memory; the objects' output operations write to its FILE*.
class ScriptText {
public:
    ScriptText() : file_(open_memstream(&data_, &size_)) {}
    // Closing comes before freeing, because the stream may still write to the buffer until it is
    // closed. When open_memstream failed, data_ may still be null, which free accepts.
    ~ScriptText() {
        if (file_) std::fclose(file_);
        std::free(data_);
    }
    // A copy would close the same stream and free the same buffer a second time. The stream also
    // keeps the addresses of data_ and size_, so the object has to stay where it is.
    ScriptText(const ScriptText&) = delete;
    ScriptText& operator=(const ScriptText&) = delete;
    FILE* file() const { return file_; }
    // Writes the text over the file at that path; false when the file could not be replaced.
    bool replace(const std::string& path) {
        // data_ and size_ are only current after a flush; without it the last lines could be
        // missing. Callers check file() for null before they get here.
        std::fflush(file_);
        QV_ReplacingFile target{boost::filesystem::path(path)};
        if (!target.isOpen()) return false;
        target.write(data_, size_);
        return target.commit();
    }

private:
    // data_ and size_ must stay declared above file_: members are initialised in this order, and
    // open_memstream stores into both while file_ is being initialised.
    char* data_ = nullptr;
    size_t size_ = 0;
    FILE* file_;
};

// The banner is one block comment in the script. The title brings its own leading line break and
// asterisks, and a caller that passes its own end must close the comment in it.
void writeBanner(FILE* file, const char* title, const char* end = "\n********************************************************/") {
    const char* blankLine = "\n*                                                       *";
    std::fputs("\n\n/********************************************************", file);
    std::fputs(blankLine, file);
    std::fputs(title, file);
    std::fputs(blankLine, file);
    std::fputs(end, file);
}

// Gives null for a null node and also for a node that is no control, so the sibling loops below
// end at either.
QV_ViewControl* controlAt(QV_Tree* node) { return dynamic_cast<QV_ViewControl*>(node); }

bool isWritten(const QV_ViewControl* control) { return control->isAlive(); }

// Controls writes the lines of the controls themselves. Properties writes only for editable
// controls without kNotForStyles, while PartialProperties writes for every control the walk
// reaches that has a type name.
enum class Section { Controls, Properties, PartialProperties };

// Depth first from the control over its following siblings; a control that is not to be written is left out with
// its children.
void writeTree(FILE* file, QV_ViewControl* first, Section section) {
    for (QV_ViewControl* control = first; control; control = controlAt(control->next)) {
        if (!isWritten(control)) continue;
        // A control without a type name puts nothing into the script, only a note on standard
        // output, but its children are still walked.
        if (control->getTypeName()[0] == 0) {
            std::printf("\n# unspecified control %s", control->getName());
        } else if (section == Section::Controls) {
            control->outputControl(file);
        } else {
            const uint32_t flags = control->getEditFlags();
            if (section == Section::PartialProperties ||
                ((flags & QV_ViewControl::kEditable) != 0 && (flags & kNotForStyles) == 0))
                control->outputProperties(file);
        }
        // Children follow their parent's own line, and the reader executes statements in order.
        // Recursion is as deep as the tree is nested; siblings are handled by the loop.
        writeTree(file, controlAt(control->firstChild), section);
    }
}

// The styles of one optimised save: controls whose changed attributes format alike share the first one's style.
class StyleWriter {
public:
    explicit StyleWriter(FILE* file) : file_(file) {}

    // Parents come before children and siblings go in list order, which decides who defines a
    // style. A control that collect turns down, such as editRootControl, still has its children
    // visited.
    void visit(QV_ViewControl* first) {
        for (QV_ViewControl* control = first; control; control = controlAt(control->next)) {
            collect(control);
            visit(controlAt(control->firstChild));
        }
    }

    void logStyles() const {
        for (const Style& style : styles_)
            QV_STD::printMessage("Style of %s - %d times %d properties", style.definer.c_str(), style.useCount,
                                 int(style.attributes.size()));
    }

private:
    struct Attribute {
        int32_t kind;
        std::string name;
        std::string shortValue;  // formatted into 32 characters: what styles compare
        std::string value;       // formatted into 256 characters: what the style writes
    };
    struct Style {
        std::vector<Attribute> attributes;
        // Starts at 1 for the defining control, so a style that two later controls match is logged
        // as used 3 times.
        int32_t useCount = 1;
        std::string definer;
    };

    // Writes the style lines of one control. If A and C have equal changes and B differs, A
    // defines style 0, B defines style 1, and C gets only a STYLE line with style='A' id='0',
    // which raises the count of A's style to 2.
    void collect(QV_ViewControl* control) {
        const uint32_t flags = control->getEditFlags();
        if ((flags & kNotForStyles) != 0 || !isWritten(control) || (flags & QV_ViewControl::kEditable) == 0 ||
            std::strcmp(control->getName(), "editRootControl") == 0)
            return;
        QV_View_Property descriptors[iView_PropertyInterface::kMaxProperties];
        // The count is clamped to the array size, so the loop cannot read past descriptors.
        const int count = std::min(control->getAttributeNames(descriptors), int(iView_PropertyInterface::kMaxProperties));
        std::vector<Attribute> changed;
        for (int i = 0; i < count; ++i) {
            const QV_View_Property& descriptor = descriptors[i];
            if (!QV_View_Property::isChanged(descriptor)) continue;
            char shortValue[32];
            char value[256];
            QV_View_Property::formatValue(descriptor, shortValue, sizeof shortValue);
            QV_View_Property::formatValue(descriptor, value, sizeof value);
            changed.push_back({descriptor.kind, descriptor.name, shortValue, value});
        }
        // Without this, all controls with nothing changed would match each other and share an
        // empty style.
        if (changed.empty()) return;
        const char* name = control->getName();
        // The index is written out as the style's id, so styles_ may only grow at its end:
        // removing or sorting entries would break ids already in the text.
        for (size_t index = 0; index < styles_.size(); ++index) {
            Style& style = styles_[index];
            if (!matches(style.attributes, changed)) continue;
            ++style.useCount;
            std::fprintf(file_, "\nSTYLE control='%s' style='%s' id='%d'", name, style.definer.c_str(), int(index));
            return;
        }
        std::fprintf(file_, "\nADD_STYLE of='%s'", name);
        for (const Attribute& attribute : changed)
            std::fprintf(file_, "\nS_PROPERTY style='%s' name='%s' id='0' value='%s'", name, attribute.name.c_str(),
                         attribute.value.c_str());
        // Must run before the push_back: the size is still the index the new style is about to
        // get. With two styles stored it writes id 2.
        std::fprintf(file_, "\nSTYLE control='%s' style='%s' id='%d'", name, name, int(styles_.size()));
        styles_.push_back({std::move(changed), 1, name});
    }

    // Position matters: the same attributes in another order do not match. The long value takes no
    // part in the comparison.
    static bool matches(const std::vector<Attribute>& a, const std::vector<Attribute>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].kind != b[i].kind || a[i].name != b[i].name || a[i].shortValue != b[i].shortValue) return false;
        return true;
    }

    FILE* file_;
    std::vector<Style> styles_;
};

void writePreferenceDefaults(FILE* file, QV_PreferencesView* store) {
    // Without any preference the banner is left out too.
    if (!store || store->getNumberOfPreferences() == 0) return;
    writeBanner(file, "\n*\t\t\t\t\t   Default/Pref Properties           *");
    for (int i = 0; i < store->getNumberOfPreferences(); ++i)
        if (const QV_PreferenceEntry* entry = store->getPreferenceAt(i))
            std::fprintf(file, "\n\nDEFAULT type='%s' property='%s' id='%d' value='%s'", entry->group, entry->key,
                         entry->typeId, entry->value);
}

}  // namespace

std::string QV_ViewMan::backupPathFor(const std::string& setupPath, const std::tm& localTime) {
    char stamp[64];
    // Hyphens stand in the time as well, since a slash would split the path. The stamp is 19
    // characters long, well within the buffer.
    std::strftime(stamp, sizeof stamp, "%d-%m-%Y %H-%M-%S", &localTime);
    const boost::filesystem::path setup(setupPath);
    // The backup lands beside the setup and keeps its full name: "Main.txt" becomes "Main.txt", a
    // space, the stamp and ".backup.txt".
    return (setup.parent_path() / (setup.filename().string() + " " + stamp + ".backup.txt")).string();
}

std::string QV_ViewMan::partialScriptPath(const QV_ViewControl* control) const {
    const char* name = control ? control->getName() : "";
    // A slash or ".." in the control's name could lead out of the setup's folder. The length check
    // keeps the subtraction below from wrapping around, and a null control counts as an empty
    // name.
    if (!name[0] || std::strchr(name, '/') || std::strstr(name, "..") || setupPath_.size() < 4) return {};
    // Cuts the last four characters, taken to be the extension: "Main.txt" and control "Knob" give
    // "MainKnob.txt" in the same folder.
    return setupPath_.substr(0, setupPath_.size() - 4) + name + ".txt";
}

void QV_ViewMan::saveScript(bool optimised) {
    if (scriptRootView_)
        scriptRootView_->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kAnnounceDeletion, 0,
                                        nullptr);
    // Objects can ask for this through isOptimisedSave while they write, so it is set before any
    // output and cleared on each way out of the method.
    optimisedSave_ = optimised;
    if (optimised) {
        // The copy is made before the setup file is replaced, so it holds the state of the
        // previous save.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const std::string backup = backupPathFor(setupPath_, local);
        std::string failure;
        if (const int error = Platform::Darwin::copyFile(setupPath_, backup, Platform::Darwin::CopyTarget::MustBeFree,
                                                         &failure)) {
            QV_STD::printMessage("Error backing up %s to %s - %d (%s)", setupPath_.c_str(), backup.c_str(), error,
                                 failure.c_str());
        }
    }
    QV_STD::printMessage("saving to %s", setupPath_.c_str());
    ScriptText text;
    FILE* file = text.file();
    if (!file) {
        QV_STD::printMessage("Contact us - I'll have our support team assigned to you");
        optimisedSave_ = false;
        return;
    }
    // The reader executes the script from top to bottom, so colours, graphics and cursors are
    // written ahead of the controls.
    writePreferenceDefaults(file, getPreferencesView());
    // A null name asks for the first colour, so this tests whether there are any colours at all.
    if (findColour(nullptr)) {
        writeBanner(file, "\n*\t\t\t\t\t   Colours                           *");
        if (getObjectRegistry())
            getObjectRegistry()->broadcast(nullptr, QV_ControlMessage::kColoursMask, QV_ControlMessage::kWriteScript,
                                       optimised, file);
    }
    if (getGraphicsRoot() && getObjectRegistry()) {
        writeBanner(file, "\n*\t\t\t\t\t Graphics                            *");
        // Every graphic's own lines first, so that the second pass may place members that all exist already.
        setWritingStyle(optimised);
        getObjectRegistry()->broadcast(nullptr, QV_ControlMessage::kGraphicsMask, QV_ControlMessage::kWriteScript,
                                       optimised, file);
        getObjectRegistry()->broadcast(nullptr, QV_ControlMessage::kGraphicsMask, QV_ControlMessage::kWriteScriptTail,
                                   optimised, file);
        // Switched off again so that graphics written outside this section keep their sizes and
        // default values.
        setWritingStyle(false);
    }
    if (!cursors_.empty()) {
        writeBanner(file, "\n*                       Cursors                         *",
                    "\n********************************************************/\n\n");
        // Only the cursors some control of the tree uses are written.
        QV_ViewControl* tree = scriptRootView_ ? controlAt(scriptRootView_->firstChild) : nullptr;
        for (const std::string& name : QV_Cursor::collectCursorNames(tree)) {
            // Uses find because indexing the map would insert an entry for a name that has no
            // cursor; such names are skipped.
            auto found = cursors_.find(name);
            if (found != cursors_.end()) found->second.writeToScript(file);
        }
    }
    // Starts at the first child: the script root view itself is not written.
    QV_ViewControl* first = scriptRootView_ ? controlAt(scriptRootView_->firstChild) : nullptr;
    if (first) {
        writeBanner(file, "\n*\t\t\t\t\t Controls                            *");
        writeTree(file, first, Section::Controls);
        writeBanner(file, "\n*\t\t\t\t\tProperties                           *");
        // A second walk over the same tree, so every property line stands after all the control
        // lines.
        writeTree(file, first, Section::Properties);
        if (optimised) {
            // Made anew for each save, so style ids start at 0 in every script.
            StyleWriter styles(file);
            styles.visit(first);
            styles.logStyles();
        }
    }
    // This is the next number nextUniqueId will hand out: after object 11 was numbered, 12 is
    // written.
    std::fprintf(file, "\n\nV_PROPERTY name='ObjectInstance' id='0' value='%d'", getObjectInstance());
    if (!text.replace(setupPath_)) QV_STD::printMessage("Contact us - I'll have our support team assigned to you");
    optimisedSave_ = false;
    flushUndoHistory();
}

void QV_ViewMan::saveScriptPart(QV_ViewControl* control) {
    if (!control) return;
    const std::string path = partialScriptPath(control);
    if (path.empty()) {
        QV_STD::printMessage("ERROR: control name '%s' is no plain file name, partial script not saved",
                             control->getName());
        return;
    }
    QV_STD::printMessage("saving to %s", path.c_str());
    ScriptText text;
    FILE* file = text.file();
    if (!file) {
        QV_STD::printMessage("Contact us - I'll have our support team assigned to you");
        return;
    }
    if (QV_ViewControl* first = controlAt(control->firstChild)) {
        // Copied as a string, because the rename may change the text that getName points to. The
        // path above was already built from the real name.
        const std::string name = control->getName();
        // Lines that take the parent's name from this control now carry the placeholder, which
        // loadSetup replaces by a name given at load time. The children can thus be loaded under
        // another parent.
        control->setName("*placeholder*");
        writeBanner(file, "\n*\t\t\t\t\t Controls                           *");
        writeTree(file, first, Section::Controls);
        writeBanner(file, "\n*\t\t\t\t\tProperties                           *");
        writeTree(file, first, Section::PartialProperties);
        // The real name has to come back on every path; a return added between the two setName
        // calls would leave the control renamed.
        control->setName(name);
    }
    if (!text.replace(path)) QV_STD::printMessage("Contact us - I'll have our support team assigned to you");
}
