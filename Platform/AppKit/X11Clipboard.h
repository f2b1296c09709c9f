#pragma once
// The X server's CLIPBOARD selection bridged to the process's pasteboard, for an editor in its own top-level X11
// window: after a copy in the editor the bridge owns CLIPBOARD and answers other programs' requests with the
// pasteboard's text and files; before a paste, when another program owns CLIPBOARD, its file list or text is
// written to the pasteboard as another program's content. Only plain UTF-8 text (UTF8_STRING,
// "text/plain;charset=utf-8") and "text/uri-list" with local file URLs pass, up to kMaxTransferBytes either way
// (larger values are refused: no incremental transfers). A read waits a bounded time for the owner's answer and
// then gives up with a log line, so a hung program never freezes the editor. GUI thread only.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/AppKit/Pasteboard.h"
#include "Platform/AppKit/X11Display.h"

namespace Platform::AppKit {

class X11Clipboard final : public X11EventSink {
public:
    static constexpr size_t kMaxTransferBytes = size_t(4) << 20;
    static constexpr std::chrono::milliseconds kDefaultReplyTimeout{500};

    // Over the process's X connection; installs itself as the pasteboard's system reader. Null with the reason
    // in error when the display cannot be opened.
    static std::unique_ptr<X11Clipboard> create(Pasteboard& pasteboard, std::string& error);
    ~X11Clipboard();
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // Takes CLIPBOARD when somebody other than this bridge wrote the pasteboard since the last look (a copy in
    // the editor). Called once per frame.
    void update();
    // Reads the CLIPBOARD of another program into the pasteboard. False when nobody else owns it, it did not
    // answer in time, or it offered nothing usable; the pasteboard is then left as it was. The same content
    // read again leaves the pasteboard (and its change count) alone.
    bool readFromOwner();

    bool ownsClipboard() const { return owned_; }
    uint64_t window() const { return window_; }
    void setReplyTimeout(std::chrono::milliseconds timeout) { replyTimeout_ = timeout; }
    // Runs while a read waits for the owner's answer (a test serves the other program there).
    void setWaitHook(std::function<void()> hook) { waitHook_ = std::move(hook); }

    void queueX11Event(const _XEvent& event) override;

private:
    X11Clipboard(std::shared_ptr<X11Display> display, Pasteboard& pasteboard);
    void answerRequest(const _XEvent& event);
    // The value of one target of the owner; none when refused, too large or not answered in time.
    std::optional<std::string> requestTarget(uint64_t target, uint64_t* type);
    std::optional<std::string> takeTransferProperty(uint64_t* type);
    std::string servedText() const;
    std::string servedFiles() const;
    // The largest value one property change can carry on this connection, at most kMaxTransferBytes.
    size_t transferLimit() const;

    std::shared_ptr<X11Display> display_;
    Pasteboard& pasteboard_;
    uint64_t window_ = 0;
    bool owned_ = false;
    uint64_t seenChangeCount_ = 0;
    // What the last read wrote, and the change count it left: the same content is not written twice.
    std::string importedValue_;
    uint64_t importedChangeCount_ = 0;
    std::chrono::milliseconds replyTimeout_ = kDefaultReplyTimeout;
    std::function<void()> waitHook_;
    bool timedOut_ = false;  // the last request was not answered in time

    struct Atoms {
        uint64_t clipboard, targets, timestamp, utf8String, textPlain, uriList, incr, atom, transfer;
    } atoms_{};
};

}  // namespace Platform::AppKit
