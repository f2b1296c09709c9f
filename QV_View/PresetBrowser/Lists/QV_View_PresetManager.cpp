/*
 * Shows a module's preset folders as a scrolling tree and turns clicks, keys, wheel, messages and
 * a timer into changes of selection, expansion and scroll position. bindList finds the list by
 * module name; rows are then fetched from it afresh, so a row index is good only within one call.
 * draw leaves behind the row count, thumb and pixels per row that the mouse code relies on. The
 * timer drives drag scrolling, folder refreshes and count updates. Remembered folder pointers have
 * to be dropped whenever the list rebuilds its folders.
 */
#include "QV_View/PresetBrowser/Lists/QV_View_PresetManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include <boost/filesystem/path.hpp>

#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/PresetBrowser/Lists/QV_PresetListItemMarks.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Sliders/QV_Scrollbar.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kFolderTreeStyles[] = {QV_ParamStyle::k_text};
const QV_PortDescriptor kFolderTreePorts[] = {{0, "MPreset", 1, kFolderTreeStyles}};
// Keep this order in step with the Colour enum, whose values index the slots: "HiliteBack" stands
// third here and kHiliteBack is 2.
const QV_ViewControl::SlotName kFolderTreeColours[] = {"PresetManagerBackground", "Text",         "HiliteBack",
                                                       "HiliteText",              "ScrollBorder", "ScrollBar"};
const QV_ViewControl::SlotName kFolderTreeGraphics[] = {"PresetManagerBackground"};

bool isInFolderTreeRect(const QV_Rect& r, vecT<float> p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

// Gives -1 when the folder has no row at present, so callers must test the result before using it
// as an index.
int rowIndexOf(const std::vector<ModulePresetList::FolderRow>& rows, const PresetFolder* folder) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].folder == folder) return int(i);
    return -1;
}
}  // namespace

QV_ViewControl* QV_View_PresetManager::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_PresetManager(host, bounds);
}

QV_View_PresetManager::QV_View_PresetManager(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    setNumberedName("PresetManager");
    initControl(0, 1, kFolderTreePorts, 0, nullptr, kColourCount, kFolderTreeColours, 1, kFolderTreeGraphics, true);
    if (!getColour(kText)) setColour(controlHost().drawingResources().findColour("black"), kText);
}

QV_View_PresetManager::~QV_View_PresetManager() = default;

// A list that has no database at all counts as usable; only one whose database cannot be had yet
// blocks drawing. The list pointer is not tested here, so the caller has to do that first.
bool QV_View_PresetManager::libraryUnusable() const { return list->hasDatabase() && !list->getDatabase(0); }

// Without a module name the old binding stays as it is. The waiting flag is only raised here;
// timer lowers it once the database can be had and then tells the views.
void QV_View_PresetManager::bindList() {
    if (moduleName.empty()) return;
    list = controlHost().findPresetList(moduleName.c_str());
    if (list && !list->getDatabase(0)) waitingForDatabase = true;
}

bool QV_View_PresetManager::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (port == 0 && param) {
        moduleName = param->longName;
        QV_View_Interface* engine = controlHost().getViewInterface();
        // A preset list is created only if the module has none yet. In both cases bindList runs
        // afterwards, so a repeated connection is logged but still binds to the existing list.
        if (engine && engine->findModulePresetList(moduleName)) {
            QV_STD::printMessage("ERROR: Module '%s' got connected again with ModulePresetList in PresetManager",
                                 moduleName.c_str());
        } else if (engine) {
            engine->createModulePresetList(moduleName, QV_PresetListItemMarks::moduleTypeOf(param->shortName), 2,
                                           size_t(param->maxValue));
        }
        bindList();
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

void QV_View_PresetManager::setModuleName(const std::string& name) {
    moduleName = name;
    bindList();
    redraw();
}

bool QV_View_PresetManager::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    const bool before = isVisible(true);
    const bool result = QV_ViewControl::setVisible(visible, layerMask, withSiblings);
    // Visibility is compared before and after the base call, because the call may leave the
    // control's actual state unchanged. Only a real change, in either direction, binds a still
    // unnamed tree to "Presets" or refreshes the folders of a bound one.
    if (isVisible(true) != before) {
        if (moduleName.empty()) {
            moduleName = "Presets";
            bindList();
        } else if (list) {
            list->handlePresetFoldersChanged(nullptr, true);
        }
    }
    return result;
}

void QV_View_PresetManager::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    const char* text = static_cast<const char*>(data);
    // For the messages that use this test, the data is a module name. A message without a name, or
    // with another module's name, does not match.
    auto forThisModule = [&] { return text && moduleName == text; };
    switch (type) {
        case QV_Message_FoldersChanged:
            // The remembered pointers go first, before anything can draw or test them against the
            // new tree.
            forgetFolders();
            redraw();
            break;
        case QV_Message_SearchFolderSelected: redraw(); break;
        case QV_ControlMessage::kReloadFolders:
            if (list && text && list->getModuleName() == text) {
                forgetFolders();
                list->handlePresetFoldersChanged(nullptr, true);
            }
            break;
        case QV_ControlMessage::kViewInitialized:
            bindList();
            scrollToSelection();
            break;
        case QV_ControlMessage::kFolderUp:
            // Returning here, unlike breaking, also keeps the message from the base class when it
            // is meant for another module's tree.
            if (!forThisModule()) return;
            if (list) {
                PresetFolder* root = list->getDisplayRootFolder();
                // At the topmost folder there is no parent to go to, so the message then changes
                // nothing.
                if (root && !root->isRoot()) list->setDisplayRootFolder(root->getParent(), true);
            }
            break;
        case QV_ControlMessage::kFolderToTop:
            if (!forThisModule()) return;
            if (list) list->setDisplayRootFolder(list->getRootFolder(), true);
            break;
        case QV_Message_SavedIntoFolder:
            if (!list) return;
            scrollToSelection();
            redraw();
            break;
        case QV_Message_DatabaseReady:
            forgetFolders();
            if (!list) return;
            if (isVisible(true)) scrollToSelection();
            redraw();
            break;
        default: break;
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

// Moves the view as little as possible: a selection above the page becomes the first row, one
// below it the last. With 10 rows to a page, firstRow 0 and the selection at row 15, firstRow
// becomes 15 - 10 + 1 = 6, which shows rows 6 to 15. A selection without a row leaves the position
// alone.
void QV_View_PresetManager::scrollToSelection() {
    if (!list) return;
    const std::vector<ModulePresetList::FolderRow> rows = list->getFolderRows(false);
    rowCount = int(rows.size());
    const int k = rowIndexOf(rows, list->getSelectedFolder());
    if (rows.empty() || k < 0) return;
    if (k < firstRow) {
        firstRow = k;
        return;
    }
    rowsPerPage = int(bounds_.h * (1.0f / kPageRowHeight));
    if (k >= firstRow + rowsPerPage) firstRow = k - rowsPerPage + 1;
}

void QV_View_PresetManager::draw(QV_Context* context) {
    if (!list || libraryUnusable()) return;
    context->setFontSize(textSize);
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &bounds_, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Colour* background = getColour(kBackground)) {
        context->setColour(background);
        context->fillRect(bounds_);
    }
    QV_Colour* text = getColour(kText);
    auto setText = [&](QV_Colour* colour) {
        if (colour) context->setColour(colour);
        else context->setColour(0x000000FFu);
    };
    setText(text);
    // The width is cut to whole pixels before and after the scroll bar is taken off: 200.7 with a
    // bar of 16 gives 184. mouseDown repeats this expression to tell rows from scroll bar, so the
    // two must change together.
    const float rowAreaWidth = float(int(float(int(bounds_.w)) - scrollbarWidth));
    rowsPerPage = int(bounds_.h / lineHeight);
    const std::vector<ModulePresetList::FolderRow> rows = list->getFolderRows(false);
    PresetFolder* selected = list->getSelectedFolder();
    rowCount = int(rows.size());
    if (rows.empty()) return;
    int last = firstRow + rowsPerPage - 1;
    // Pulls the view back when the tree has become shorter than the scroll position needs. With 12
    // rows, 10 to a page and firstRow 5, only 7 would be left to show, so firstRow becomes 2 and
    // last 11. If all rows fit, firstRow becomes 0.
    if (rowCount - firstRow < rowsPerPage) {
        firstRow = std::max(0, rowCount - rowsPerPage);
        last = rowCount - 1;
    }
    last = std::min(last, rowCount - 1);
    context->saveState();
    QV_Rect clip = bounds_;
    if (rowCount > rowsPerPage) clip.w -= scrollbarWidth;
    context->setClipRect(clip);
    // Clears the mark on the whole tree before the loop sets it again for the visible rows;
    // otherwise folders scrolled out of view would still count as drawn.
    if (PresetFolder* root = list->getRootFolder())
        PresetFolder::forEachFolder(root, [](PresetFolder* folder) { folder->setRowDrawn(false); });
    bool stale = false;
    for (int r = firstRow; r <= last; ++r) {
        const int level = rows[size_t(r)].depth;
        PresetFolder* folder = rows[size_t(r)].folder;
        // With the default sizes and the view's top at 0, the third visible row has rowY = -2 + 2
        // * 16 = 30. The text correction of 3 puts its highlight box at 33, 15 high, which leaves
        // a gap of one pixel to the next box.
        const float rowY = bounds_.y + rowOffset + float(r - firstRow) * lineHeight;
        folder->setRowDrawn(true);
        stale = stale || folder->isCountPending();
        const QV_Rect box{bounds_.x, rowY + textYCorrection, rowAreaWidth, lineHeight - 1.0f};
        // Selection wins over the menu mark: a folder that is both gets the filled box and no
        // outline.
        if (folder == selected) {
            if (QV_Colour* back = getColour(kHiliteBack)) {
                context->setColour(back);
                context->fillRect(box);
            }
            setText(getColour(kHiliteText) ? getColour(kHiliteText) : text);
        } else if (folder == menuFolder) {
            if (QV_Colour* back = getColour(kHiliteBack)) {
                context->setColour(back);
                context->strokeRect(box, 2.0f);
            }
            setText(text);
        } else {
            setText(text);
        }
        // The outline takes the colour that setText left in the context, so this has to stay after
        // the branches above.
        if (folder == dropTarget)
            context->strokeRect({bounds_.x + 0.5f, rowY + textYCorrection + 0.5f, rowAreaWidth - 1.0f, lineHeight - 2.0f},
                                1.0f);
        // Subtracting rowOffset undoes the shift in rowY, so the triangle is centred on the
        // unshifted line. Folders without children get none.
        if (!folder->getChildren().empty())
            drawTriangle(context, bounds_.x + float(level - 1) * rowIndent + 2.0f, rowY - rowOffset,
                         folder->isExpanded());
        // Level 1 starts at the left edge. With the default sizes the content of level 2 begins at
        // 16 + 12 = 28, and an icon moves the name on by one line height to 44.
        float offset = float(level - 1) * rowIndent + textDistance;
        if (QV_Graphic* icon = folder->getIcon(getHost(), true)) {
            const QV_Rect iconBox{bounds_.x + offset, rowY + textYCorrection - 0.5f, lineHeight - 2.0f,
                                  lineHeight - 2.0f};
            icon->paint(context, &iconBox, 0, 0, 1.0f, 0.0f, 1.0f);
            offset += lineHeight;
        }
        const std::string name = folder->getDisplayName();
        const QV_Rect textBox{bounds_.x + offset, rowY, rowAreaWidth, lineHeight};
        context->drawText(name.c_str(), &textBox, textAlign, textVAlign);
    }
    // Counts are refreshed by the timer, and only for the folders drawn here.
    if (stale && list->getDatabase(1)) list->requestFolderCounts();
    // The row clip excludes the scroll bar's strip, so it must be lifted before the bar is drawn.
    // When all rows fit there is no bar, and pixelsPerRow 0 makes mouseDrag ignore movement.
    context->restoreState();
    if (rowCount > rowsPerPage) drawScrollbar(context, rowAreaWidth);
    else pixelsPerRow = 0.0f;
}

// The size follows the line height: at 16 the side is 14 * 0.45 = 6.3, centred in the line. The
// points are absolute coordinates, so the caller passes the position with the view's origin
// already added.
void QV_View_PresetManager::drawTriangle(QV_Context* context, float left, float top, bool open) {
    const float s = (lineHeight - 2.0f) * 0.45f;
    const float t = top + (lineHeight - s) / 2.0f;
    const vecT<float> down[] = {{left, t}, {left + s, t}, {left + s / 2.0f, t + s}};
    const vecT<float> right[] = {{left, t}, {left + s, t + s / 2.0f}, {left, t + s}};
    context->fillPath(open ? down : right, 3);
}

// Needs more rows than fit on a page, or the division for pixelsPerRow would be by zero; draw
// checks this before calling. The rectangles and the scale stay in members, because mouseDown and
// mouseDrag work with them between draws.
void QV_View_PresetManager::drawScrollbar(QV_Context* context, float rowAreaWidth) {
    context->saveState();
    context->setClipRect(bounds_);
    trackRect = {bounds_.x + rowAreaWidth + 2.5f, bounds_.y + 2.5f, 11.0f, bounds_.h - 5.0f};
    if (QV_Colour* border = getColour(kScrollBorder)) {
        context->setColour(border);
        context->strokeRect(trackRect, 1.0f);
    }
    const QV_Rect inner{trackRect.x + 0.5f, trackRect.y + 0.5f, 10.0f, trackRect.h - 1.0f};
    // With an inner height of 160, 40 rows and 10 to a page, the thumb is 40 high and each of the
    // 30 possible steps moves it (160 - 40) / 30 = 4 pixels. At firstRow 30 it just touches the
    // end of the track.
    const float thumbHeight = inner.h * float(rowsPerPage) / float(rowCount);
    pixelsPerRow = (inner.h - thumbHeight) / float(rowCount - rowsPerPage);
    thumbRect = {inner.x, inner.y + float(firstRow) * pixelsPerRow, 10.0f, thumbHeight};
    QV_Colour* bar = getColour(kScrollBar);
    if (!bar) context->setColour(0x000000FFu);
    fillRoundedBar(*context, bar, thumbRect, true, false);
    context->restoreState();
}

bool QV_View_PresetManager::mouseDown(vecT<float> point, uint32_t modifiers) {
    thumbDrag = 0;
    // Computed again from the real line height, since scrollToSelection may have left an estimate
    // made with the fixed one.
    rowsPerPage = int(bounds_.h / lineHeight);
    if (point.x < bounds_.x + float(int(float(int(bounds_.w)) - scrollbarWidth))) return clickRow(point, modifiers);
    if (rowCount <= rowsPerPage) return false;
    if (modifiers & QV_Keys::kControl) return performContextMenu(point, modifiers, nullptr) != 0;
    if (pixelsPerRow > 0.0f && isInFolderTreeRect(thumbRect, point)) {
        thumbDrag = 1;
        grabY = point.y;
        return true;
    }
    // A press on the bare track is treated as a drag of the thumb's middle to the point, all
    // within this call. mouseDrag needs thumbDrag set to act, and mouseUp then ends the drag
    // state, which would otherwise hold up the folder counts in timer.
    grabY = thumbRect.y + thumbRect.h / 2.0f;
    thumbDrag = 1;
    mouseDrag(point, modifiers);
    mouseUp(point, modifiers);
    return false;
}

// Splits a row by its x position. With the default sizes, a level 2 row ignores presses left of
// 16, toggles the folder from 16 to just under 28, and selects from 28 on. The result is true only
// when a context menu was opened or a folder drag started.
bool QV_View_PresetManager::clickRow(vecT<float> point, uint32_t flags) {
    if (!list) return false;
    const float localX = point.x - bounds_.x;
    rowsPerPage = int(bounds_.h / lineHeight);
    int level = 0;
    PresetFolder* folder = folderAt(point, &level);
    if (flags & QV_Keys::kControl) return performContextMenu(point, flags, folder) != 0;
    if (!folder || localX < float(level - 1) * rowIndent) return false;
    if (localX < float(level - 1) * rowIndent + textDistance) {
        // Toggles the folder, but one without children can only end up closed. Opening asks for
        // counts, as new rows come into view.
        const bool open = !folder->isExpanded() && !folder->getChildren().empty();
        folder->setExpanded(open);
        PresetFolder* selected = list->getSelectedFolder();
        if (open || !selected) list->requestFolderCounts();
        // The selection must not vanish into a closed folder.
        else if (folder->contains(selected)) list->setSelectedFolder(folder, true);
        redraw();
        return false;
    }
    list->setSelectedFolder(folder, true);
    // Read back from the list because the selection may not have taken effect; the folder held
    // from the row must not be used in that case.
    folder = list->getSelectedFolder();
    if (!folder) {
        // The folder could not be selected (its directory went): its parent, or the parent's first child.
        const boost::filesystem::path parent = boost::filesystem::path(list->getSelectedFolderPath()).parent_path();
        PresetFolder* root = list->getRootFolder();
        if (PresetFolder* fallback = root ? root->findDBPathInPresets(parent, false) : nullptr) {
            const auto& children = fallback->getChildren();
            list->setSelectedFolder(children.empty() ? fallback : children.front().get(), true);
        }
        folder = list->getSelectedFolder();
        if (!folder) return false;
    }
    pressedFolder = folder;
    redraw();
    if (list->hasDatabase() && !list->getDatabase(1)) return false;
    if (!folder->canDrag(flags)) return false;
    // Other modifiers are masked out. Shift alone gives mode 1, Shift with Command gives mode 2,
    // and everything else, Command alone included, gives 0.
    const uint32_t keys = flags & (QV_Keys::kShift | QV_Keys::kCommand);
    dragMode = keys == QV_Keys::kShift ? 1 : keys == (QV_Keys::kShift | QV_Keys::kCommand) ? 2 : 0;
    // The pressed folder, the drag mode and this time must be set before the drag starts:
    // writeItems reads the first two, and stepAutoScroll waits a tenth of a second from the third.
    stepTime = now();
    controlHost().startDragFromControl(this, point);
    return true;
}

bool QV_View_PresetManager::mouseDrag(vecT<float> point, uint32_t) {
    dragging = true;
    if (thumbDrag != 1 || !(pixelsPerRow > 0.0f)) return false;
    // Only whole rows are taken, and grabY advances by just that much, so the rest is kept for the
    // next move. At 4 pixels per row a movement of 11 gives 2 rows, moves grabY by 8 and leaves 3
    // pixels over.
    int steps = int((point.y - grabY) / pixelsPerRow);
    if (steps == 0) return false;
    // The two limits keep firstRow between 0 and the last full page. Because grabY follows the
    // limited steps, a pointer that overshoots the end must come back to the grabbed spot before
    // the thumb moves again.
    steps = std::max(steps, -firstRow);
    steps = std::min(steps, rowCount - rowsPerPage - firstRow);
    firstRow += steps;
    grabY += float(steps) * pixelsPerRow;
    redraw();
    return false;
}

void QV_View_PresetManager::mouseUp(vecT<float>, uint32_t) { dragging = false; }

void QV_View_PresetManager::doubleClick(vecT<float> point, uint32_t) {
    if (!enterOnDoubleClick || !list) return;
    if (point.x >= bounds_.x + float(int(bounds_.w)) - 16.0f) return;
    const std::vector<ModulePresetList::FolderRow> rows = list->getFolderRows(false);
    const int index = firstRow + int((point.y - bounds_.y) / lineHeight);
    if (index < 0 || index >= int(rows.size())) return;
    const int level = rows[size_t(index)].depth;
    // Only a double click at or right of this offset enters the folder; one on the triangle or the
    // indent leaves the display root unchanged.
    if (point.x - bounds_.x >= float(level) * rowIndent + textDistance)
        list->setDisplayRootFolder(rows[size_t(index)].folder, true);
}

bool QV_View_PresetManager::mouseWheel(vecT<float>, float, float dy, uint32_t, int32_t) {
    if (controlHost().isWheelInverted()) dy = -dy;
    firstRow -= int(dy);
    if (dy < 0 && rowCount - firstRow < rowsPerPage) firstRow = rowCount - rowsPerPage;
    // Must come after the limit above, which goes negative when all rows fit: 4 rows with 10 to a
    // page would give -6.
    firstRow = std::max(firstRow, 0);
    redraw();
    return true;
}

// Needs a bound list, which handleKeyEvent checks. Without a selected row, a step up begins at the
// last row, while a step down finds no target. A false result at either end lets the key go on to
// the base class.
bool QV_View_PresetManager::selectNeighbour(int step) {
    const std::vector<ModulePresetList::FolderRow> rows = list->getFolderRows(false);
    const int k = rowIndexOf(rows, list->getSelectedFolder());
    int target = -1;
    if (step < 0) target = k < 0 ? int(rows.size()) - 1 : k - 1;
    else if (k >= 0) target = k + 1;
    if (target < 0 || target >= int(rows.size())) return false;
    list->setSelectedFolder(rows[size_t(target)].folder, true);
    scrollToSelection();
    redraw();
    return true;
}

bool QV_View_PresetManager::handleKeyEvent(int character, uint32_t modifiers) {
    if (!list) return false;
    PresetFolder* selected = list->getSelectedFolder();
    switch (character) {
        case 13:
            if (selected) {
                // No care for the selection is needed when closing here, unlike in clickRow: the
                // closed folder is itself the selected one and keeps its row.
                const bool open = !selected->isExpanded() && !selected->getChildren().empty();
                selected->setExpanded(open);
                if (open) list->requestFolderCounts();
            }
            redraw();
            return true;
        case 30:
        case 31:
            if (selectNeighbour(character == 30 ? -1 : 1)) return true;
            break;
        case '+':
            if (selected && !selected->isExpanded() && !selected->getChildren().empty()) {
                selected->setExpanded(true);
                list->requestFolderCounts();
            }
            redraw();
            return true;
        case '-':
            if (selected && selected->isExpanded()) selected->setExpanded(false);
            redraw();
            return true;
        case 'c':
        case 'C':
            // The modifiers must be exactly Command. Any further key, or a copy that reports
            // failure, passes the event on to the base class.
            if (modifiers == QV_Keys::kCommand && controlHost().copySelectedPresets(*list))
                return true;
            break;
        case 'v':
        case 'V':
            if (modifiers == QV_Keys::kCommand) {
                // A paste rebuilds the folder tree.
                forgetFolders();
                if (controlHost().pasteIntoSelectedFolder(*list)) return true;
            }
            break;
        default: break;
    }
    return QV_ViewControl::handleKeyEvent(character, modifiers);
}

// Drag scrolling comes first and needs no list. After that, a call either announces a newly usable
// database or does the regular update, not both.
void QV_View_PresetManager::timer() {
    stepAutoScroll();
    if (list && waitingForDatabase && list->getDatabase(0)) {
        // The library became usable after the binding: every view hears of the tree, the items and the preset.
        waitingForDatabase = false;
        char* name = const_cast<char*>(moduleName.c_str());
        for (uint32_t type : {QV_Message_FoldersChanged, QV_Message_PresetListChanged, QV_Message_PresetChanged})
            list->sendMessage(type, 0, name);
    } else if (list) {
        updateFromLibrary();
    }
    // Counting pauses while a drag is on, and a redraw follows only when the step reports a
    // change.
    if (list && !dragging && list->stepFolderCounts(isVisible(true))) redraw();
    setTimerEnabled(true);
}

// autoScroll is 0 for rest, 1 for up and 2 for down, as dragUpdated sets it. At most one row is
// moved every tenth of a second, however often the timer fires.
void QV_View_PresetManager::stepAutoScroll() {
    if (autoScroll == 0) return;
    const auto at = now();
    if (at - stepTime <= std::chrono::duration<float>(0.1f)) return;
    stepTime = at;
    if (autoScroll == 2) {
        // Steps first and takes the step back at the end. With 12 rows and 10 to a page, going
        // from 1 to 2 redraws, while going from 2 to 3 is set back to 2 without a redraw.
        const int before = firstRow++;
        if (before < rowCount - rowsPerPage) redraw();
        else firstRow = std::max(rowCount - rowsPerPage, 0);
    } else {
        const int before = firstRow;
        firstRow = std::max(firstRow - 1, 0);
        if (firstRow != before) redraw();
    }
}

void QV_View_PresetManager::updateFromLibrary() {
    // A pending folder rebuild takes the whole call, so a failed library update is reported on a
    // later one. The remembered folders are dropped before the rebuild because it may replace
    // them.
    if (list->isFolderListDirty()) {
        forgetFolders();
        list->updateFolderList();
        return;
    }
    QV_Presets::PresetListDatabase* readable = list->getDatabase(0);
    QV_Presets::Database* library = readable ? readable->asDatabase() : nullptr;
    if (!library || !library->hasUpdateFailed()) return;
    // Once per report: the report is cleared before the alert waits for the user.
    library->clearUpdateFailed();
    showAlert(getHost(), {"Refresh failed", true},
              {"Preset database was not updated.", true}, QV_Alerts::kButtonsOK, QV_Alerts::kStyleCritical);
}

int QV_View_PresetManager::getAttributeNames(QV_View_Property* out) {
    int count = QV_ViewControl::getAttributeNames(out);
    // The entries point straight at the members. The number after the two limits equals the
    // member's initial value in the class, so change both together. lineHeight must stay above
    // zero, as drawing and hit testing divide by it.
    const QV_View_Property own[] = {
        QV_View_Property::floatValue("Line Height", &lineHeight, 6, 99, 16, 1),
        QV_View_Property::floatValue("Text Size", &textSize, 4, 99, 11, 1),
        QV_View_Property::floatValue("Text Y Correction", &textYCorrection, -40, 40, 3, 1),
        QV_View_Property::floatValue("Scrollbar Width", &scrollbarWidth, 0, 99, 16, 1),
        QV_View_Property::floatValue("Row Intend per Level", &rowIndent, 0, 99, 16, 1),
        QV_View_Property::floatValue("Text Distance to Icon", &textDistance, 0, 99, 12, 1),
        QV_View_Property::integer("Text Alignment", &textAlign, 0, 2, 0, QV_View_PresetSelector::kAlignNames),
        QV_View_Property::integer("Text V-Alignment", &textVAlign, 0, 2, 1, QV_View_PresetSelector::kVAlignNames),
    };
    return appendResizeProperties(out, count, own, std::size(own));
}

QV_ViewControl* QV_View_PresetManager::clone(bool withSiblings, QV_ViewControl* parent, float dx, float dy) {
    QV_ViewControl* copy = QV_ViewControl::clone(withSiblings, parent, dx, dy);
    // Only the layout values are carried over here, not the module binding or scroll position. A
    // new layout attribute has to be added to this list too, or copies fall back to its default.
    if (auto* tree = dynamic_cast<QV_View_PresetManager*>(copy)) {
        tree->lineHeight = lineHeight;
        tree->textSize = textSize;
        tree->textYCorrection = textYCorrection;
        tree->scrollbarWidth = scrollbarWidth;
        tree->rowIndent = rowIndent;
        tree->textDistance = textDistance;
        tree->textAlign = textAlign;
        tree->textVAlign = textVAlign;
    }
    return copy;
}
