/*
 * Gives controls their font, size, vertical offset and alignment, starting from stored preferences
 * and changed through properties or context menus. The fonts form one list shared by all font
 * controls: the first live control builds it from the font folder and the last one to go deletes
 * it. Menu items carry pointers to list entries or to the size table, and performMenuCommand tells
 * the two apart by the halves of the item id. The list head and the live count have no locking, so
 * controls must be made and destroyed on one thread.
 */
#include "QV_View/Controls/Text/QV_FontControl.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <optional>

#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

QV_Font* fontListHead = nullptr;
int liveFontControls = 0;

const QV_View_Property::NameCell kHorizontalAlignmentNames[] = {"left", "center", "right", ""};
const QV_View_Property::NameCell kVerticalAlignmentNames[] = {"top", "center", "bottom", ""};

// Size menu items point at these elements and performMenuCommand reads the size through that
// pointer later, so the array must outlive the menu. The names below pair with it by index: change
// both together.
float kFontMenuSizes[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 18, 22, 28, 36, 48, 72};
const char* const kFontMenuSizeNames[] = {"6px",  "7px",  "8px",  "9px",  "10px", "11px", "12px", "13px",
                                          "14px", "18px", "22px", "28px", "36px", "48px", "72px"};

// The editor preference read as a number; a missing one is stored with the default, which is answered.
int fontPreferenceInt(QV_ControlHost* host, const QV_PreferenceKey& name, int defaultValue) {
    if (!host) return defaultValue;
    if (const char* text = host->preferences().getPreferenceValue(name.group, name.key, 0)) return std::atoi(text);
    host->preferences().setPreferenceValue(name.group, name.key, std::to_string(defaultValue).c_str(), 0, 0, true);
    return defaultValue;
}

float fontPreferenceFloat(QV_ControlHost* host, const QV_PreferenceKey& name, float defaultValue) {
    if (!host) return defaultValue;
    if (const char* text = host->preferences().getPreferenceValue(name.group, name.key, 0))
        return std::strtof(text, nullptr);
    char text[64];
    QV_STD::snprintf(text, sizeof text, "%f", double(defaultValue));
    host->preferences().setPreferenceValue(name.group, name.key, text, 0, 0, true);
    return defaultValue;
}

// Font files of the folder and of the folders below it down to the depth bound, which also ends symbolic-link
// loops. Only the exact extension ".ttf" counts; entries come in the order the file system lists them.
void collectFontFiles(const std::filesystem::path& folder, int depth) {
    // A folder that cannot be read ends its loop without a message. The entry checks use their own
    // error code, so one bad entry is skipped and the rest of the folder is still listed.
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& entry = it->path();
        std::error_code statusError;
        if (it->is_directory(statusError)) {
            if (depth < QV_FontControl::kMaxFolderDepth) collectFontFiles(entry, depth + 1);
            continue;
        }
        if (!it->is_regular_file(statusError) || entry.extension() != ".ttf") continue;
        // The file name without its extension becomes the font's name, which saved properties and
        // setProperty use: Sans.ttf is found as Sans.
        auto* font = new QV_Font(entry.stem().string().c_str(), entry.string());
        if (!fontListHead) fontListHead = font;
        else fontListHead->appendSibling(font);
    }
}

void buildFontList(QV_ControlHost* host) {
    std::optional<std::string> folder = host ? host->getPath(QV_FontControl::kFontFolderPath) : std::nullopt;
    if (!folder) {
        QV_STD::printMessage("ERROR(QV_FontControl::QV_FontControl): Could not create font list, no font path set.");
        return;
    }
    // Reached only while no control is counted, after the last destructor has deleted the previous
    // list, so clearing the head loses nothing.
    fontListHead = nullptr;
    collectFontFiles(*folder, 0);
}

}  // namespace

QV_FontControl::QV_FontControl(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    fontAlignment_ = fontPreferenceInt(host, QV_PreferenceKeys::kFontAlignment, 1);
    fontVAlignment_ = fontPreferenceInt(host, QV_PreferenceKeys::kFontVAlignment, 1);
    fontSize_ = fontPreferenceFloat(host, QV_PreferenceKeys::kFontSize, 9.0f);
    fontVOffset_ = fontPreferenceFloat(host, QV_PreferenceKeys::kFontVOffset, -2.0f);
    setFont(nullptr);
    // Tested before the count goes up, so only the first control scans the folder, through its own
    // host. Later controls use that list as it is; new font files appear only after every font
    // control has gone and one is made again.
    if (liveFontControls == 0) buildFontList(host);
    ++liveFontControls;
}

QV_FontControl::~QV_FontControl() {
    if (--liveFontControls == 0) {
        delete fontListHead;
        fontListHead = nullptr;
    }
}

QV_Font* QV_FontControl::getFontList() { return fontListHead; }
int QV_FontControl::getLiveCount() { return liveFontControls; }

int QV_FontControl::getAttributeNames(QV_View_Property* out) {
    out[0] = QV_View_Property::floatValue("FontSize", &fontSize_, 7, 100, 9, 1);
    out[1] = QV_View_Property::floatValue("FontVOffset", &fontVOffset_, -20, 20, -2, 1);
    out[2] = QV_View_Property::integer("FontAlignment", &fontAlignment_, 0, 2, 1, kHorizontalAlignmentNames);
    out[3] = QV_View_Property::integer("FontVAlignment", &fontVAlignment_, 0, 2, 1, kVerticalAlignmentNames);
    for (int i = 2; i < 4; ++i) out[i].step = 1;
    return 4;
}

void QV_FontControl::outputProperties(FILE* file) {
    // Only the name is written, so loading needs a font of that name in the list; a control
    // without a font writes no line.
    if (file && font_)
        std::fprintf(file, "\nPROPERTY control='%s' name='font' id='0' value='%s'", getName(), font_->getName());
    QV_ViewControl::outputProperties(file);
}

void QV_FontControl::setProperty(const char* name, int32_t id, const char* value) {
    if (name && std::strcmp(name, "font") == 0) {
        // A null value picks the first font of the list; an unknown name gives null, which is
        // passed to setFont as well.
        QV_Font* chosen = value ? dynamic_cast<QV_Font*>(QV_GuiObject::findObjectByName(fontListHead, value))
                                : fontListHead;
        setFont(chosen);
        if (!font_) QV_STD::printMessage("%s - Font unavailable: %s", getName(), value ? value : "(null)");
    }
    QV_ViewControl::setProperty(name, id, value);
}

void QV_FontControl::copyStyleTo(QV_ViewControl* other) {
    auto* target = dynamic_cast<QV_FontControl*>(other);
    if (!target) return;
    target->setFontAlignment(fontAlignment_);
    target->setFontVAlignment(fontVAlignment_);
    target->setFontSize(fontSize_);
    target->setFontVOffset(fontVOffset_);
    target->setFont(font_);
}

bool QV_FontControl::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (!menus) return false;
    if (open) {
        menus->beginMenu(this, point.x, point.y, kEditMenuKind);
        menus->addMenuItem(0, 0, getName(), 0, 0, nullptr);
    }
    // False keeps to the menu already begun: only the outermost call, the one with open set,
    // begins and shows it.
    QV_ViewControl::performEditMenu(point, false);
    const int fontMenu = menus->beginSubMenu(0, "Font", 0, false);
    for (QV_Tree* node = fontListHead; node; node = node->next) {
        auto* font = dynamic_cast<QV_Font*>(node);
        if (!font) continue;
        QV_STD::printMessage("inserting %s", font->getName());
        menus->addMenuItem(fontMenu, kFontCommand, font->getName(), 0,
                           kFontItemFlags | (font == font_ ? kCheckedFlag : 0), font);
    }
    const int sizeMenu = menus->beginSubMenu(0, "Font Size", 0, false);
    // The check mark needs exact equality, so a size of 9.5 leaves every entry unchecked.
    for (size_t i = 0; i < std::size(kFontMenuSizes); ++i)
        menus->addMenuItem(sizeMenu, kFontSizeItem, kFontMenuSizeNames[i], 0,
                           kFontItemFlags | (fontSize_ == kFontMenuSizes[i] ? kCheckedFlag : 0), &kFontMenuSizes[i]);
    return open ? menus->showMenu() : true;
}

bool QV_FontControl::performEditMenuWithAlignment(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (!menus) return false;
    if (open) {
        menus->beginMenu(this, point.x, point.y, kEditMenuKind);
        menus->addMenuItem(0, 0, getName(), 0, 0, nullptr);
    }
    // The qualified call runs this class's version even when a subclass overrides performEditMenu;
    // an override that calls this method would otherwise recurse without end.
    QV_FontControl::performEditMenu(point, false);
    const int32_t items[] = {kAlignLeftItem, kAlignCenterItem, kAlignRightItem};
    const char* const names[] = {"align left", "align center", "align right"};
    for (int i = 0; i < 3; ++i)
        menus->addMenuItem(0, items[i], names[i], 0,
                           QV_IMenuBuilder::kCheckable | (getFontAlignment() == i ? QV_IMenuBuilder::kChecked : 0),
                           nullptr);
    return open ? menus->showMenu() : true;
}

bool QV_FontControl::performAlignmentCommand(int kind, bool chosen, QV_MenuItemRecord* item) {
    // The low 16 bits name the command and the high 16 bits the choice: 0x00040005 gives command 5
    // and code 4, so alignment 1, center. The unsigned cast keeps the shift from copying a sign
    // bit into the code.
    if (!chosen || kind != kEditMenuKind || !item || (uint32_t(item->id) & 0xFFFFu) != 5) return false;
    const int code = int(uint32_t(item->id) >> 16);
    if (code >= 3 && code <= 5) {
        setFontAlignment(code - 3);
        redraw();
    }
    return true;
}

bool QV_FontControl::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (kind == kEditMenuKind && item && (item->id & 0xFFFF) == kFontCommand) {
        // Font and size items share the low half of the id; a zero high half means the data is a
        // font, any other a size.
        if ((item->id >> 16) == 0) {
            setFont(static_cast<QV_Font*>(item->data));
            redraw();
        } else if (item->data) {
            const float before = fontSize_;
            setFontSize(*static_cast<const float*>(item->data));
            QV_STD::printMessage("oi, %s FontSize %f - %f", getName(), double(before), double(fontSize_));
            redraw();
        }
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}
