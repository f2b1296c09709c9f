/*
 * Keeps the control's view of the loaded file in step with the engine and turns steps through the
 * file tree into load requests. Records come in through setParameterValue, or through timer once
 * progress reaches 1, and applyReference derives the current path and the mode from them. The
 * other way, step finds a neighbour of the current path and loadFile sends it out on the same file
 * port. Drawing works out both text lines anew from the stored record and path, so whoever changes
 * these needs just a redraw.
 */
#include "QV_View/PresetBrowser/Tools/QV_View_WavetableSelector.h"

#include <boost/filesystem.hpp>

#include <cmath>
#include <iterator>

#include "QV_View/Controls/Base/QV_ViewControlUndo.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/PresetBrowser/Tools/QV_PresetToolsDrawing.h"
#include "QV_View/PresetBrowser/Tools/QV_PresetToolsText.h"
#include "QV_View/PresetBrowser/Tools/QV_WavetableFileTrees.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace fs = boost::filesystem;

namespace {
constexpr int32_t kSelectorFileStyles[] = {4};
constexpr int32_t kSelectorStatusStyles[] = {3};
constexpr int32_t kSelectorListenerStyles[] = {0};
const QV_PortDescriptor kSelectorPorts[] = {{0, "Wavetable File", 1, kSelectorFileStyles},
                                            {1, "Wavetable Status", 1, kSelectorStatusStyles}};
// The numbers are those of the Listener enum, on which listenerValueChanged switches; the two must
// be changed together.
const QV_PortDescriptor kSelectorListeners[] = {{0, "Prev Folder", 1, kSelectorListenerStyles},
                                                {1, "Next Folder", 1, kSelectorListenerStyles},
                                                {2, "Prev Table", 1, kSelectorListenerStyles},
                                                {3, "Next Table", 1, kSelectorListenerStyles}};
// Listed in the order of the Colour enum, which draw uses to fetch colours. The assertion below
// catches a missing or extra name but not two that have changed places.
const QV_ViewControl::SlotName kSelectorColours[] = {"Background", "Border", "Text", "BackgroundHilite", "TextHilite"};
const QV_ViewControl::SlotName kSelectorGraphics[] = {"WavetableSelectorBackground", "WavetableSelectorArrowPrevOff",
                                                      "WavetableSelectorArrowPrevOn", "WavetableSelectorArrowNextOff"};
static_assert(std::size(kSelectorColours) == QV_View_WavetableSelector::kColourCount);
constexpr const char* kWavetableTypeName = "WavetableSelector On-Off";
constexpr const char* kProfileTypeName = "Modal Profile Selector";
constexpr size_t kFormulaShownCharacters = 20;
}  // namespace

QV_ViewControl* QV_View_WavetableSelector::createWavetableSelector(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_WavetableSelector(host, bounds, false);
}

QV_ViewControl* QV_View_WavetableSelector::createProfileSelector(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_WavetableSelector(host, bounds, true);
}

// The mode given here is a starting value: applyReference can still switch a wavetable selector to
// profiles.
QV_View_WavetableSelector::QV_View_WavetableSelector(QV_ControlHost* host, const QV_Rect& bounds, bool profileMode)
    : QV_FontControl(host, bounds), profileMode_(profileMode) {
    setNumberedName(profileMode ? kProfileTypeName : kWavetableTypeName);
    initControl(0, int(std::size(kSelectorPorts)), kSelectorPorts, int(std::size(kSelectorListeners)),
                kSelectorListeners, kColourCount, kSelectorColours, int(std::size(kSelectorGraphics)),
                kSelectorGraphics, true);
}

// Stops the timer while the members that timer() uses still exist.
QV_View_WavetableSelector::~QV_View_WavetableSelector() { setTimerEnabled(false); }

// Follows the current mode, so the answer changes when a loaded profile switches the selector
// over.
const char* QV_View_WavetableSelector::getTypeName() const {
    return profileMode_ ? kProfileTypeName : kWavetableTypeName;
}

int QV_View_WavetableSelector::getAttributeNames(QV_View_Property*) { return 0; }

// The mode picks which shared tree is meant. Rescanning is requested by the refresh command and by
// the message about an installed sound set; other callers take the tree without asking for a new
// scan.
QV_FileTree* QV_View_WavetableSelector::buildFileTree(bool rescan) {
    return WavetableFileTrees::build(profileMode_ ? WavetableFileTrees::kProfiles : WavetableFileTrees::kWavetables,
                                     rescan, controlHost().getProcessDescription());
}

QV_FileTree* QV_View_WavetableSelector::currentTree() { return buildFileTree(false); }

std::string QV_View_WavetableSelector::standardFolder() const {
    return WavetableFileTrees::standardFolder(
        profileMode_ ? WavetableFileTrees::kProfiles : WavetableFileTrees::kWavetables,
        controlHost().getProcessDescription());
}

// The record is taken over before the base class sees the value. A null value skips that step and
// is just passed on.
void QV_View_WavetableSelector::setParameterValue(int port, const void* value) {
    if (port == kFilePort && value) applyReference(value);
    QV_FontControl::setParameterValue(port, value);
}

// The value must point to a whole wave reference record. It is copied bytewise, so the pointer
// need not be aligned for the record and isn't kept.
void QV_View_WavetableSelector::applyReference(const void* value) {
    std::memcpy(&reference_, value, sizeof reference_);
    // Comes before the tree is fetched, because the mode decides which tree, and with it which
    // root folder, the path is joined to.
    if (reference_.status == QV_WaveReferenceRecord::kProfileLoaded) profileMode_ = true;
    QV_FileTree* tree = currentTree();
    // For a formula the record's text is the formula itself, so there is no file path to derive
    // from it.
    if (reference_.status == QV_WaveReferenceRecord::kFormula) {
        currentPath_.clear();
    } else {
        // The record holds a path relative to the tree's root: root "/Tables" and text
        // "Analog/Saw.wav" give "/Tables/Analog/Saw.wav". Without a tree the relative text stands
        // alone.
        const fs::path joined = fs::path(tree ? tree->name : std::string()) / reference_.textString();
        currentPath_ = PresetToolsText::cutToBytes(joined.string(), kPathCapacity);
    }
    redraw();
}

void QV_View_WavetableSelector::loadFile(const std::string& relativePath) {
    if (relativePath.empty()) return;
    // extension() returns the leading dot too, and the comparison is exact, upper and lower case
    // included.
    const std::string extension = fs::path(relativePath).extension().string();
    bool accepted = false;
    for (const std::string& allowed :
         WavetableFileTrees::extensions(profileMode_ ? WavetableFileTrees::kProfiles : WavetableFileTrees::kWavetables))
        accepted = accepted || extension == allowed;
    if (!accepted) return;
    QV_WaveReferenceRecord request;
    // The text has to fit the record whole; a shortened path would name another file or none, so
    // the request is dropped and logged.
    if (!request.setText(relativePath)) {
        QV_STD::printMessage("QV_View_WavetableSelector::loadFile: path of %d bytes does not fit, not sent: %s",
                             int(relativePath.size()), relativePath.c_str());
        return;
    }
    // In a request, source carries the command; in a record from the engine, updateDisplayTexts
    // reads the same field as the file's origin.
    request.source = profileMode_ ? QV_WaveReferenceRecord::kLoadProfile : QV_WaveReferenceRecord::kLoadWavetable;
    // The port call takes a float pointer, hence the cast; what it points to is the complete
    // record. reference_ is left alone here and is replaced when a record arrives through
    // applyReference.
    ParameterValueSet(kFilePort, reinterpret_cast<float*>(&request));
}

// Unlike loadFile, this replaces the stored record at once, so the next drawing shows the
// invitation to browse without waiting for an answer.
void QV_View_WavetableSelector::unload() {
    QV_WaveReferenceRecord request;
    request.source = QV_WaveReferenceRecord::kUnload;
    request.status = QV_WaveReferenceRecord::kNothingLoaded;
    reference_ = request;
    currentPath_.clear();
    ParameterValueSet(kFilePort, reinterpret_cast<float*>(&request));
}

void QV_View_WavetableSelector::listenerValueChanged(int index, void* value, QV_ListenerRecord*) {
    const float received = value ? *static_cast<const float*>(value) : 0.0f;
    QV_STD::printMessage("QV_View_WavetableSelector::listenerValueChanged %d %d", index, int(received));
    // Zero or a missing value is no step. A button that sends 1 when pressed and 0 when released
    // thus moves one entry, not two.
    if (received == 0.0f) return;
    // Recorded before the step, while the parameter still has the value to return to.
    if (QV_ParameterInfo* parameter = getParamInfo(kFilePort))
        controlHost().undoSteps().addUndoObject(
            new QV_ViewControl_ParameterUndo(getHost(), "Change Wave Table", parameter, this));
    switch (index) {
        case kPreviousFolder:
            QV_STD::printMessage("PREVIOUS FOLDER");
            step(true, true);
            break;
        case kNextFolder:
            QV_STD::printMessage("NEXT FOLDER");
            step(true, false);
            break;
        case kPreviousTable:
            QV_STD::printMessage("PREVIOUS FILE");
            step(false, true);
            break;
        case kNextTable:
            QV_STD::printMessage("NEXT FILE");
            step(false, false);
            break;
        default: break;
    }
    redraw();
}

// Moves from the current path to the neighbouring file, or with folder set to a file in a
// neighbouring folder, and requests it.
void QV_View_WavetableSelector::step(bool folder, bool backwards) {
    QV_FileTree* tree = currentTree();
    if (!tree) return;
    QV_FileTree* current = WavetableFileTrees::findNode(tree, currentPath_);
    // A path the tree doesn't contain, such as the empty one after unload, makes the search start
    // at the root.
    if (!current) current = tree;
    const WavetableFileTrees::Neighbours around = WavetableFileTrees::findNeighbours(tree, current);
    QV_FileTree* target = folder ? (backwards ? around.previousInOtherFolder : around.nextInOtherFolder)
                                 : (backwards ? around.previous : around.next);
    // Wraps round at the ends: with files A, B and C, next from C finds no neighbour and takes A,
    // previous from A takes C. Folder steps fall back on the same first and last entries.
    if (!target) target = backwards ? around.last : around.first;
    if (!target) return;
    // Set before the engine has answered, so a second quick step goes on from the new file rather
    // than repeating this one.
    currentPath_ = WavetableFileTrees::fullPath(target);
    loadFile(WavetableFileTrees::relativePath(target));
}

void QV_View_WavetableSelector::timer() {
    // Leaving before lastProgress_ is updated means that a change made while the control is hidden
    // is still noticed on the first tick after it is shown.
    if (!getParamInfo(kStatusPort) || !isVisible()) return;
    const void* value = getParameterValue(kStatusPort);
    if (!value) return;
    const float progress = *static_cast<const float*>(value);
    if (progress == lastProgress_) return;
    lastProgress_ = progress;
    QV_STD::printMessage("QV_View_WavetableSelector progress %f", double(progress));
    // At 1 the file port is read again, so that the texts come from the record as it stands once
    // loading has ended.
    if (progress == 1.0f) {
        if (const void* reference = getParameterValue(kFilePort)) applyReference(reference);
    }
    redraw();
}

// Cases are tried in order: a formula, nothing to show, then a file. Subclasses may override this;
// draw relies on it to leave both lines filled.
void QV_View_WavetableSelector::updateDisplayTexts() {
    if (reference_.status == QV_WaveReferenceRecord::kFormula) {
        // The dots are added whatever the length, so a short formula such as "x*y" shows as
        // "x*y...".
        bottomLine_ = PresetToolsText::cutToCharacters(reference_.textString(), kFormulaShownCharacters) + "...";
        topLine_ = "<formula>";
        return;
    }
    bool nothingLoaded = reference_.status == QV_WaveReferenceRecord::kNothingLoaded;
    // An empty record text or a path under five bytes counts as no file. If there is no standard
    // folder to browse either, "Factory" replaces the path and is shown as a file name by the code
    // below.
    if (!nothingLoaded && (reference_.text[0] == '\0' || currentPath_.size() < 5)) {
        // Without a file but with the standard folder at hand, the selector invites to browse it.
        if (standardFolder().empty()) currentPath_ = "Factory";
        else nothingLoaded = true;
    }
    if (nothingLoaded) {
        topLine_ = "Click here to";
        bottomLine_ = profileMode_ ? "Browse Modal Profiles" : "Browse Wavetables";
        return;
    }
    const fs::path path(currentPath_);
    bottomLine_ = PresetToolsText::cutToBytes(path.filename().string(), kLineCapacity);
    switch (reference_.source) {
        case QV_WaveReferenceRecord::kNotFound: topLine_ = "File Not Found"; break;
        case QV_WaveReferenceRecord::kPresetDirectory: topLine_ = "Preset Directory"; break;
        case QV_WaveReferenceRecord::kEmbedded: topLine_ = "Embedded in Preset"; break;
        // For other origins the folder name stands above the file name: "/Tables/Analog/Saw.wav"
        // shows "Analog" over "Saw.wav". The error_code form keeps a failed file system query from
        // throwing in the middle of drawing.
        default: {
            boost::system::error_code error;
            topLine_ = fs::is_regular_file(path, error)
                           ? PresetToolsText::cutToBytes(path.parent_path().filename().string(), kLineCapacity)
                           : std::string("<empty>");
        }
    }
}

std::string QV_View_WavetableSelector::fitLine(QV_Context* context, const std::string& text, float width) {
    std::string line = text;
    // The control's width is brought to the context's scale before comparing: 100 at scale 2
    // allows a text width of 200.
    const float limit = width * context->getScale();
    while (!line.empty() && context->getTextWidth(line) > limit) line = PresetToolsText::dropLastCharacter(line);
    return line;
}

void QV_View_WavetableSelector::draw(QV_Context* context) {
    if (!context) return;
    QV_Rect r = bounds_;
    if (QV_Font* font = getFont()) context->setFont(font);
    context->setFontSize(getFontSize());
    PresetToolsDrawing::drawFace(context, *this, r, kBackground, kBorder);
    QV_Colour* text = getColour(kText);
    // Without a text colour the face alone is drawn, and the line texts are not updated.
    if (!text) return;
    context->setColour(text);
    r.y += getFontVOffset();
    // Each line gets half the height: at 40 high, the second starts 20 below the first. mouseDown
    // splits the control at the same middle for large libraries.
    r.h *= 0.5f;
    updateDisplayTexts();
    // While a folder is being browsed its name takes the place of the top line; the bottom line
    // still names the current file.
    const std::string top = fitLine(context, folderBrowsed_ ? browsedFolderName_ : topLine_, r.w);
    context->drawText(top.c_str(), &r, getFontAlignment(), getFontVAlignment());
    r.y += r.h;
    const std::string bottom = fitLine(context, bottomLine_, r.w);
    context->drawText(bottom.c_str(), &r, getFontAlignment(), getFontVAlignment());
}

// Refuses the pointer just when the file parameter exists and is hidden; an unbound port doesn't
// stop it.
bool QV_View_WavetableSelector::mouseEnter(vecT<float>, uint32_t) {
    QV_ParameterInfo* parameter = getParamInfo(kFilePort);
    return !(parameter && (parameter->flags & QV_ParamFlag::k_hidden));
}

bool QV_View_WavetableSelector::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    const bool before = isVisible();
    const bool result = QV_FontControl::setVisible(visible, layerMask, withSiblings);
    // Compares the real visibility before and after, not the argument, as the base class also
    // receives a layer mask. A real change ends folder browsing, so the top line returns to the
    // loaded file.
    if (isVisible() != before) folderBrowsed_ = false;
    return result;
}

void QV_View_WavetableSelector::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // The new set may have added files, so the shared tree is scanned again. This message is not
    // passed to the base class.
    if (type == QV_Message_SoundSetInstalled) {
        buildFileTree(true);
        return;
    }
    QV_FontControl::receiveMessage(sender, type, argument, data);
}
