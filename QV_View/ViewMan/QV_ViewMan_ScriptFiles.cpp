// Which GUI script is loaded and from where: the main setup, themes and the default skin, included and partial
// scripts, the inject script, texts in memory, and the built-in error screen when the GUI resources are missing.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "VoxarumFrame/Filesystem/QV_StartFile.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/ViewMan/QV_RootView.h"
#include "QV_View/ViewMan/QV_ScriptReader.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "QV_View/Drawing/QV_Context.h"

namespace {

constexpr const char* kPlaceholder = "*placeholder*";
constexpr const char* kNoResources = "Installation Issue: No GUI resources";
constexpr size_t kDefaultSkinFileLimit = 64 * 1024;

// Kept as text in the program, so that the error screen needs no file. The control names are a
// contract with kErrorScreenLines and with the label table in showErrorScript: a label renamed in
// one place only would stay without its text.
constexpr const char kErrorScript[] =
    "COLOUR name='defaultBackground' rgba='c0c0c0ff'\n"
    "COLOUR name='defaultBorder' rgba='000000ff'\n"
    "COLOUR name='defaultText' rgba='000000ff'\n"
    "CONTROL type='Pane' name='MsgPane' bounds='0.00 0.00 600.00 400.00' parent='root' layerMask='ffffffff'\n"
    "PROPERTY control='MsgPane' name='colours' id='0' value='defaultBackground'\n"
    "PROPERTY control='MsgPane' name='colours' id='1' value='defaultBorder'\n"
    "PROPERTY control='MsgPane' name='colours' id='2' value='none'\n"
    "PROPERTY control='MsgPane' name='colours' id='3' value='none'\n"
    "PROPERTY control='MsgPane' name='layer' id='0' value='Layer 1'\n"
    "CONTROL type='Label' name='Message3' bounds='000.00 000.00 600.00 100.00' parent='MsgPane' "
    "layerMask='ffffffff'\n"
    "CONTROL type='Label' name='Message' bounds='000.00 100.00 600.00 100.00' parent='MsgPane' "
    "layerMask='ffffffff'\n"
    "CONTROL type='Label' name='Message2' bounds='000.00 200.00 600.00 50.00' parent='MsgPane' "
    "layerMask='ffffffff'\n"
    "CONTROL type='Label' name='Message4' bounds='000.00 250.00 600.00 50.00' parent='MsgPane' "
    "layerMask='ffffffff'\n";

// One line of the error screen: its label's name, place in the pane and text size.
struct ErrorScreenLine {
    const char* name;
    QV_Rect place;
    float size;
};
// The order here is the order of ErrorScreenPane's texts; Message3 comes first because it stands
// at the top.
const ErrorScreenLine kErrorScreenLines[] = {
    {"Message3", {0.0f, 0.0f, 600.0f, 100.0f}, 20.0f},
    {"Message", {0.0f, 100.0f, 600.0f, 100.0f}, 20.0f},
    {"Message2", {0.0f, 200.0f, 600.0f, 50.0f}, 20.0f},
    {"Message4", {0.0f, 250.0f, 600.0f, 50.0f}, 12.0f},
};

// The error screen in one control, for a build whose pane and label control types cannot be made yet: the same
// place, colours and texts as the script's, so that an editor without its controls never shows black.
class ErrorScreenPane : public QV_ViewControl {
public:
    // texts must follow the order of kErrorScreenLines, since draw pairs the two by index.
    ErrorScreenPane(QV_ViewMan* viewMan, const QV_Rect& bounds, std::vector<std::string> texts)
        : QV_ViewControl(viewMan, bounds), texts_(std::move(texts)) {}

    void draw(QV_Context* context) override {
        const QV_Rect& b = getBounds();
        context->setColour(0xc0c0c0ffu);
        context->fillRect(b);
        context->setColour(0x000000ffu);
        context->strokeRect(b, 1.0f);
        context->setFont(nullptr);
        // Stops at the shorter of the two lists, so missing texts just leave lines out. With the
        // pane at y 20, the Message line lands at y 120.
        for (size_t i = 0; i < std::size(kErrorScreenLines) && i < texts_.size(); ++i) {
            const ErrorScreenLine& line = kErrorScreenLines[i];
            const QV_Rect place{b.x + line.place.x, b.y + line.place.y, line.place.w, line.place.h};
            context->setFontSize(line.size);
            context->drawText(texts_[i].c_str(), &place, 1, 1);
        }
    }

private:
    std::vector<std::string> texts_;
};

// Every "*placeholder*" replaced by the value (inserted values are not searched again); false when there is none.
bool replacePlaceholders(std::string& text, const char* value) {
    const size_t placeholderLength = std::strlen(kPlaceholder);
    size_t count = 0;
    for (size_t at = text.find(kPlaceholder); at != std::string::npos; at = text.find(kPlaceholder, at + placeholderLength))
        ++count;
    if (count == 0) return false;
    const size_t valueLength = std::strlen(value);
    std::string result;
    result.reserve(text.size() + count * valueLength);
    size_t from = 0;
    for (size_t at = text.find(kPlaceholder); at != std::string::npos; at = text.find(kPlaceholder, from)) {
        result.append(text, from, at - from);
        result.append(value, valueLength);
        from = at + placeholderLength;
    }
    result.append(text, from, std::string::npos);
    text = std::move(result);
    return true;
}

std::string scriptsPath(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

// True only once commit has succeeded. makeDefaultSkin relies on this and stores its preference
// only after a true result.
bool writeWholeFile(const std::string& path, const std::string& text) {
    QV_ReplacingFile file{boost::filesystem::path(path)};
    if (!file.isOpen()) return false;
    file.write(text.data(), text.size());
    return file.commit();
}

}  // namespace

// Returns a pointer into path, valid as long as path is, and not a copy. Both separators count on
// every platform: 'a/b\c.txt' gives 'c.txt', and a path ending in a separator gives an empty name.
const char* QV_ViewMan::fileNameOfPath(const char* path) {
    if (!path) return path;
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    return name;
}

// With a placeholder the file is a script whose tokens are filled with that value before loading;
// without one it is the main setup, and its path is remembered. A missing or empty file shows the
// error screen in both cases.
void QV_ViewMan::loadSetup(const char* path, int32_t editSetup, const char* placeholder) {
    std::string file = path ? path : "";
    // Minus one without a path asks for the stored setup and goes on as an edit load. With a path,
    // -1 is simply non-zero at the end and means an edit load too.
    if (editSetup == -1 && file.empty()) {
        const std::optional<std::string> setup = getPath(kSetupScriptPath);
        if (!setup) {
            QV_STD::printMessage("ERROR(QV_ViewMan::loadSetup): view setup path invalid.");
            showErrorScript(kNoResources, false);
            return;
        }
        file = *setup;
        editSetup = 1;
    }
    QV_STD::printMessage("LOADING %s", file.c_str());
    QV_ScriptReader::resetLookupCache(getRootViewControl());

    const QV_FileView::FileMap map(file);
    // Remembered before the file is checked, whereas lastLoadedScriptPath_ below is set only after
    // its bytes were found.
    if (!placeholder) setupPath_ = file;
    if (!map.data() || map.size() == 0) {
        QV_STD::printMessage("ALERT Installation Issue: No GUI resources");
        showErrorScript(kNoResources, false);
        return;
    }
    std::string text(reinterpret_cast<const char*>(map.data()), map.size());
    if (placeholder) {
        text.resize(std::strlen(text.c_str()));
        // A value given for a script without the token is treated as a mistake: nothing is loaded.
        if (!replacePlaceholders(text, placeholder)) {
            QV_STD::printMessage("'*placeholder*' not found but parent set in loadSetup!");
            return;
        }
    } else {
        lastLoadedScriptPath_ = file;
    }
    loadScript(text.c_str(), int(text.size()), editSetup != 0);
    if (scriptRootView_) scriptRootView_->setVisible(true, QV_ViewControl::kAllLayers, false);
}

void QV_ViewMan::injectSetup(int32_t editSetup, const char* placeholder) {
    if (const std::optional<std::string> inject = getPath(kInjectScriptPath))
        loadSetup(inject->c_str(), editSetup, placeholder);
    else QV_STD::printMessage("ERROR(QV_ViewMan::injectSetup): could not load inject file.");
}

// Works like loadSetup with text from memory, but no path is remembered, and a null or empty text
// is passed on rather than answered with the error screen.
void QV_ViewMan::loadSetupText(const char* text, int32_t editSetup, const char* placeholder) {
    std::string script = text ? text : "";
    if (placeholder && !replacePlaceholders(script, placeholder)) {
        QV_STD::printMessage("'*placeholder*' not found but parent set in loadSetup!");
        return;
    }
    loadScript(script.c_str(), int(script.size()), editSetup != 0);
}

// The first match wins: the theme named by the engine's parameter, then the preference, then the
// product's default file. A name that matches no theme falls through to the next source. The
// returned index tells how to read out: 0 means a name relative to the scripts folder, anything
// else a path to use as it stands.
int32_t QV_ViewMan::chooseSkin(std::string& out) {
    QV_View_Interface* engine = getViewInterface();
    if (engine && engine->findParameter("PCore", "GFile"))
        if (const std::optional<std::string> chosen = engine->getStringParameter("PCore", "GFile"))
            for (const QV_ThemeRecord& theme : themes_)
                if (theme.name == *chosen) {
                    QV_STD::printMessage("!QV_STD::Strcmp( G_File, AScript->name ) %s", theme.name.c_str());
                    out = theme.scriptPath;
                    return theme.index;
                }
    const char* preferred = getPreferenceValue(QV_PreferenceKeys::kDefaultSkin.group, QV_PreferenceKeys::kDefaultSkin.key, 0);
    if (preferred && !themes_.empty())
        for (const QV_ThemeRecord& theme : themes_)
            if (theme.name == preferred) {
                out = theme.scriptPath;
                QV_STD::printMessage("will load %s, because it's set as user preference default skin", out.c_str());
                return theme.index;
            }
    const QV_ProcessDescription* product = getProcessDescription();
    out = std::string(product ? product->sub : "") + "default.txt";
    return 0;
}

// The name 'default' stands for whatever chooseSkin picks and also sets the current theme index;
// another name must be a plain file name in the scripts folder and leaves the index alone.
void QV_ViewMan::loadScriptFile(const char* name) {
    QV_STD::printMessage("filename %s", name ? name : "");
    if (!name) return;
    const std::optional<std::string> folder = getPath(kScriptsFolderPath);
    std::string path;
    if (std::strcmp(name, "default") != 0) {
        if (!QV_ScriptReader::isPlainFileName(name)) {
            QV_STD::printMessage("ERROR: script name '%s' is no plain file name, not loaded", name);
            return;
        }
        if (folder) path = scriptsPath(*folder, name);
    } else {
        std::string chosen;
        const int32_t index = chooseSkin(chosen);
        setCurrentThemeIndex(index);
        if (index != 0) path = chosen;
        else if (folder) path = scriptsPath(*folder, chosen);
    }
    // If no scripts folder is known, path may still be empty here, and loadSetup deals with that
    // case.
    QV_STD::printMessage("loadSetup %s", path.c_str());
    loadSetup(path.c_str(), editModeRequested_, nullptr);
}

// Reads back what makeDefaultSkin wrote, a THEME or an INCLUDE line, and turns it into the name of
// a listed theme. out changes only when the result is true; a missing file, an empty one or an
// unlisted theme gives false.
bool QV_ViewMan::getDefaultSkinName(std::string& out) {
    const std::optional<std::string> folder = getPath(kScriptsFolderPath);
    const QV_ProcessDescription* product = getProcessDescription();
    if (!folder) return false;
    const std::string path = scriptsPath(*folder, std::string(product ? product->sub : "") + "default.txt");
    // The first line is all that counts; a file of the theme's choice is a line long.
    const std::optional<std::string> text = QV_StartFile::read(path, kDefaultSkinFileLimit);
    if (!text || text->empty()) return false;
    // Without a newline find returns npos and substr takes the whole text. A carriage return
    // before the newline is dropped next, so files with either line ending read alike.
    std::string line = text->substr(0, text->find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.resize(std::min<size_t>(line.size(), 255));
    char named[256] = {};
    if (line.starts_with("THEME")) {
        if (QV_STD::SScanfBounded(line.c_str(), sizeof named, "THEME name='%s'", named) < 1) return false;
        // A THEME line may hold the theme's name or its script path; an INCLUDE line is matched
        // with the path only.
        for (const QV_ThemeRecord& theme : themes_)
            if (theme.name == named || theme.scriptPath == named) {
                out = theme.name;
                return true;
            }
        return false;
    }
    if (QV_STD::SScanfBounded(line.c_str(), sizeof named, "INCLUDE filename='%s'", named) < 1) return false;
    for (const QV_ThemeRecord& theme : themes_)
        if (theme.scriptPath == named) {
            out = theme.name;
            return true;
        }
    return false;
}

std::string QV_ViewMan::findThemeNameByPath(const std::string& path) {
    // Compared as paths and not as text, so 'a//b' equals 'a/b'. Nothing is normalised, so 'a/./b'
    // does not.
    for (const QV_ThemeRecord& theme : themes_)
        if (std::filesystem::path(theme.scriptPath) == std::filesystem::path(path)) return theme.name;
    return {};
}

void QV_ViewMan::resetRootView() {
    // Undo history, selection and hover are let go while the old controls still exist, because
    // they may refer to them.
    flushUndoHistory();
    setSelection(nullptr);
    resetHover();
    // The tree is about to go: the key focus, the wheel's target and the key navigation must not outlive it.
    mouseControl_ = nullptr;
    wheelControl_ = nullptr;
    keyGrabber_ = nullptr;
    keyNavigationAnchor_ = nullptr;
    if (scriptRootView_) {
        QV_Tree::unlink(scriptRootView_);
        delete scriptRootView_;
        scriptRootView_ = nullptr;
    }
    QV_ViewControl* editRoot = getEditRoot();
    // The new view takes the edit root's size, placed at the origin. Without an edit root it
    // starts with an empty rectangle and becomes the root control itself.
    const QV_Rect size = editRoot ? QV_Rect{0.0f, 0.0f, editRoot->getBounds().w, editRoot->getBounds().h} : QV_Rect{};
    auto* rootView = new QV_RootView(this, size);
    scriptRootView_ = rootView;
    if (editRoot) {
        editRoot->addControl(rootView, QV_ViewControl::kAllLayers, true);
        QV_Tree::moveToFront(rootView);
    } else {
        setRootControl(rootView);
    }
    // The chains may still name controls of the tree just deleted.
    updateDisplayChain();
    updateTimerChain();
    QV_ScriptReader::resetLookupCache(getRootViewControl());
}

// The order matters: drawing off, old tree gone, theme index set, script loaded, sizes fitted,
// chains rebuilt, then drawing on again and a full redraw. An index without a record changes
// nothing beyond the hover.
void QV_ViewMan::selectTheme(int32_t listIndex) {
    resetHover();
    const QV_ThemeRecord* record = getTheme(listIndex);
    if (!record) return;
    // Copied, so that the values stay good whatever loading a script does to the list that record
    // points into.
    const QV_ThemeRecord theme = *record;
    noDrawing_ = true;
    resetRootView();
    // An index 0 script is looked up in the scripts folder and becomes the stored setup path,
    // which makeDefaultSkin reads later; other themes bring a path of their own and leave that
    // setting alone.
    if (theme.index != 0) {
        setCurrentThemeIndex(theme.index);
        loadSetup(theme.scriptPath.c_str(), editModeRequested_, nullptr);
    } else {
        setCurrentThemeIndex(0);
        if (const std::optional<std::string> folder = getPath(kScriptsFolderPath)) {
            const std::string path = scriptsPath(*folder, theme.scriptPath);
            setPath(kSetupScriptPath, path);
            loadSetup(path.c_str(), editModeRequested_, nullptr);
        }
    }
    QV_ViewControl* editRoot = rootView_;
    if (!editModeRequested_) {
        auto* first = scriptRootView_ ? dynamic_cast<QV_ViewControl*>(scriptRootView_->firstChild) : nullptr;
        if (first) {
            QV_Rect box = first->getBounds();
            for (QV_ViewControl* node = first; node; node = dynamic_cast<QV_ViewControl*>(node->next)) {
                const QV_Rect& b = node->getBounds();
                // Right and bottom edges depend on the old x and y, so they must be worked out
                // before those change. Box {10,10,100,50} with b {0,20,50,100} gives right 110 and
                // bottom 120, hence {0,10,110,110}.
                const float right = std::max(box.x + box.w, b.x + b.w);
                const float bottom = std::max(box.y + box.h, b.y + b.h);
                box.x = std::min(box.x, b.x);
                box.y = std::min(box.y, b.y);
                box.w = right - box.x;
                box.h = bottom - box.y;
            }
            const QV_ViewControl* top = getRootViewControl();
            const float dx = box.x - (top ? top->getBounds().x : 0.0f);
            const float dy = box.y - (top ? top->getBounds().y : 0.0f);
            // Shifts by the offset of the common box, not of the first control: if the box starts
            // 10 to the right of the root's corner, the move is -10.
            first->moveBy(true, false, -dx, -dy);
            // The size comes from the first control alone; the box served for the offset.
            const float width = first->getBounds().w;
            const float height = first->getBounds().h;
            for (QV_ViewControl* resized : {editRoot, scriptRootView_, getRootViewControl()}) {
                if (!resized) continue;
                QV_Rect bounds = resized->getBounds();
                bounds.w = width;
                bounds.h = height;
                resized->setBounds(bounds);
            }
        }
    }
    if (editRoot) {
        editRoot->setVisible(true, QV_ViewControl::kAllLayers, true);
        editRoot->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kViewInitialized, 0, &guiOpenCount_);
    }
    const std::optional<std::string> setup = getPath(kSetupScriptPath);
    // Into the log, not onto the host's terminal.
    QV_STD::printMessage("done loading '%s'", setup ? setup->c_str() : "");
    updateDisplayChain();
    updateTimerChain();
    // The theme's displays are new and know no preset yet: they hear the loaded one's name as after a load.
    if (getDisplayChain()) handlePresetNameChanged();
    noDrawing_ = false;
    // The scale keeps its value; setting it again lets the setter act on the new tree.
    setGUIScale(getGUIScale());
    scheduleModulatorActivityUpdate(true, 0);
    redrawAll();
}

// Writes the product's default file, which chooseSkin falls back to and getDefaultSkinName reads.
// A theme with a non-zero index is written as a THEME line, a script opened with index 0 as an
// INCLUDE line. The preference is stored after the file, so a failed write leaves it unchanged.
void QV_ViewMan::makeDefaultSkin() {
    const std::optional<std::string> folder = getPath(kScriptsFolderPath);
    if (!folder) {
        QV_STD::printMessage("Not a valid script path, can't make default");
        return;
    }
    const QV_ProcessDescription* product = getProcessDescription();
    const std::string productName = product ? product->sub : "";
    const std::string skinFile = scriptsPath(*folder, productName + "default.txt");
    auto storeDefault = [this](const std::string& name) {
        setPreferenceValue(QV_PreferenceKeys::kDefaultSkin.group, QV_PreferenceKeys::kDefaultSkin.key, name.c_str(), 0, 1, true);
    };
    if (currentThemeIndex_ != 0) {
        const QV_ThemeRecord* record = nullptr;
        for (const QV_ThemeRecord& theme : themes_)
            if (!record && theme.index == currentThemeIndex_) record = &theme;
        if (!record) {
            QV_STD::printMessage("Not a valid script, can't make default");
            return;
        }
        const std::string name = record->name;
        if (!writeWholeFile(skinFile, "THEME name='" + name + "'\n")) {
            QV_STD::printMessage("couldn't write: '%s'", skinFile.c_str());
            return;
        }
        QV_STD::printMessage("new default theme: '%s'", name.c_str());
        storeDefault(name);
        return;
    }
    const std::optional<std::string> setup = getPath(kSetupScriptPath);
    // The standard setup file is what an editor without a default loads anyway: nothing to make.
    if (!setup || std::filesystem::path(*setup) == std::filesystem::path(scriptsPath(*folder, productName + ".txt"))) {
        QV_STD::printMessage("Couldn't make default: Editor opened on default theme...");
        return;
    }
    // The default file is itself the open setup: an INCLUDE line with its own name would make it
    // include itself.
    if (std::filesystem::path(*setup) == std::filesystem::path(skinFile)) return;
    const std::string fileName = fileNameOfPath(setup->c_str());
    if (!writeWholeFile(skinFile, "INCLUDE filename='" + fileName + "'\n")) {
        QV_STD::printMessage("couldn't write: '%s'", skinFile.c_str());
        return;
    }
    QV_STD::printMessage("new default: '%s'", fileName.c_str());
    // fileName has no folder, so a theme matches only if its script path is a bare file name. With
    // no match the file is written but the preference stays as it was.
    const std::string themeName = findThemeNameByPath(fileName);
    if (!themeName.empty()) storeDefault(themeName);
}

// Whether the ErrorScreenPane fallback is needed shows only after the built-in script has been
// loaded: it is put up when no MsgPane came of it. Labels are then filled by name, and those not
// found are passed over.
void QV_ViewMan::showErrorScript(const char* message, bool centre) {
    loadScript(kErrorScript, int(sizeof kErrorScript - 1), false);
    QV_ViewControl* top = getRootViewControl();
    auto find = [top](const char* name) {
        return top ? dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(top, name)) : nullptr;
    };
    const QV_ProcessDescription* product = getProcessDescription();
    const struct {
        const char* name;
        const char* text;
        float size;
    } labels[] = {
        {"Message", message ? message : "unspecified error", 20.0f},
        {"Message2", "please run the installer again", 20.0f},
        {"Message4", "If this keeps happening, please contact our support team.", 12.0f},
        {"Message3", product ? product->sub : "", 20.0f},
    };
    QV_ViewControl* screenParent = getRootView() ? getRootView() : top;
    if (!find("MsgPane") && screenParent) {
        std::vector<std::string> texts;
        // The two tables are in different order, so texts are picked by name and end up as
        // Message3, Message, Message2, Message4.
        for (const ErrorScreenLine& line : kErrorScreenLines)
            for (const auto& label : labels)
                if (std::strcmp(label.name, line.name) == 0) texts.emplace_back(label.text);
        auto* screen = new ErrorScreenPane(this, {0.0f, 0.0f, 600.0f, 400.0f}, std::move(texts));
        // Carries the name the script's pane would have, so the centring below finds it too.
        screen->setName("MsgPane");
        screenParent->addControl(screen, QV_ViewControl::kAllLayers, true);
    }
    for (const auto& label : labels)
        if (QV_ViewControl* control = find(label.name)) {
            if (auto* text = dynamic_cast<QV_View_Label*>(control)) {
                text->setText(label.text);
                text->setFontSize(label.size);
            }
        }
    // In a root of 1000 by 700 the pane moves by 200 and 150; in one smaller than 600 by 400 the
    // offsets turn negative.
    if (centre && top)
        if (QV_ViewControl* pane = find("MsgPane"))
            pane->moveBy(false, false, (top->getBounds().w - 600.0f) * 0.5f, (top->getBounds().h - 400.0f) * 0.5f);
}
