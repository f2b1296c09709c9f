#pragma once
// Between the editor's clipboard model and the process's pasteboard: clipboard items written as pasteboard items
// (copies and drags out of the editor), pasteboard items read back into clipboard items (pastes and drags into
// it), the clipboard item behind a pasteboard item, and the answers of the editor's data provider. The program's
// own kinds keep their "com.vost.*" type names; files, folders, text and the common data kinds use the MIME
// names other programs know. Content from the pasteboard is untrusted: only local file URLs, valid UTF-8 text
// and values up to 64 MiB are taken. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/AppKit/Pasteboard.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"

namespace QV_LinuxPasteboard {

using Platform::AppKit::PasteboardItem;
using Platform::AppKit::PasteboardItemPtr;
using Platform::AppKit::PasteboardProvider;

// Type names besides those of the kinds.
extern const char* const kFileURLType;
extern const char* const kPromisedFileURLType;
extern const char* const kPromisedContentType;
extern const char* const kPasteLocationType;
// User data of a clipboard item: the serial number of the pasteboard item made for it last.
extern const std::string kUD_PasteboardItem;
// Values above this size are not read from the pasteboard.
constexpr size_t kMaxItemData = size_t(64) << 20;

// The pasteboard type of a kind; "" for kinds that have none.
std::string pasteboardTypeFor(QV_Clipboard::Type type);
std::optional<QV_Clipboard::Type> typeFromPasteboardType(const std::string& type);

// One pasteboard item per clipboard item, in order; the provider serves the promised types.
PasteboardItemPtr createPasteboardItem(QV_Clipboard::Item& item, const PasteboardProvider& provider);
std::vector<PasteboardItemPtr> createPasteboardItems(QV_Clipboard::Clipboard& clipboard,
                                                     const PasteboardProvider& provider);
// Appends a clipboard item for every pasteboard item that gives at least one entry; does not clear first.
void addItemsFromPasteboard(QV_Clipboard::Clipboard* clipboard, const std::vector<PasteboardItemPtr>& items);

// Readers of one type of a pasteboard item into a clipboard item.
using PasteboardReader = void (*)(PasteboardItem& from, const std::string& type, QV_Clipboard::Item& into,
                                  QV_Clipboard::Type kind);
void readData(PasteboardItem& from, const std::string& type, QV_Clipboard::Item& into, QV_Clipboard::Type kind);
void readString(PasteboardItem& from, const std::string& type, QV_Clipboard::Item& into, QV_Clipboard::Type kind);
void readFileURL(PasteboardItem& from, const std::string& type, QV_Clipboard::Item& into, QV_Clipboard::Type kind);

// A file from another program, the item's first entry (of kind kFile), typed by what it holds: the kind its content
// names, with the product and module it is for added to the item; unchanged when its content tells nothing.
void refineFileKind(QV_Clipboard::Item& item);

uint64_t getChangeCount();
QV_Clipboard::Item* findItemForPasteboardItem(QV_Clipboard::Clipboard& clipboard, const PasteboardItem& item);
// The text that the clipboard item behind the pasteboard item holds for the type's kind (any kind when the type
// has none).
std::optional<std::string> stringForPasteboardItem(QV_Clipboard::Clipboard& clipboard, const PasteboardItem& item,
                                                   const std::string& type);
// The editor's data provider over the clipboard the getter gives (none once the editor is gone): text and data of
// promised entries, and promised files written into the folder that the reader put under kPasteLocationType.
PasteboardProvider makeProvider(std::function<QV_Clipboard::Clipboard*()> clipboard);

}  // namespace QV_LinuxPasteboard
