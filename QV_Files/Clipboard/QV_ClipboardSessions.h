#pragma once
// Copy and paste sessions over an editor's clipboard. A copy session hands out a working clipboard and, when it
// goes (or commits), puts a changed content into the editor's clipboard and writes it to the system pasteboard; a
// paste session hands out the editor's clipboard, which a platform session first refills from the pasteboard when
// another writer changed it. The base sessions write and read no pasteboard. Main thread only.
#include <cstdint>

#include "QV_Files/Clipboard/QV_Clipboard.h"

namespace QV {

namespace Copy {
class Session {
public:
    explicit Session(QV_Clipboard::Clipboard& target) : target_(target) {}
    // Commits; a platform session commits in its own destructor first so that its pasteboard write runs.
    virtual ~Session() { commit(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The working clipboard, to fill; valid while the session lives.
    QV_Clipboard::Clipboard* getClipboard() { return &working_; }
    // When the working clipboard changed since the last commit: the target takes its items, initiator, allowed
    // operations and change count, and the pasteboard is written.
    void commit() {
        if (working_.getChangeCount() == committedChangeCount_) return;
        target_.takeContentOf(working_);
        writeToSystemClipboard();
        committedChangeCount_ = working_.getChangeCount();
    }
    virtual void writeToSystemClipboard() {}

protected:
    QV_Clipboard::Clipboard& getTarget() { return target_; }

private:
    QV_Clipboard::Clipboard& target_;
    QV_Clipboard::Clipboard working_;
    uint64_t committedChangeCount_ = 0;
};
}  // namespace Copy

namespace Paste {
class Session {
public:
    explicit Session(QV_Clipboard::Clipboard& clipboard) : clipboard_(clipboard) {}
    virtual ~Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The editor's clipboard; the pointer stays valid after the session is gone.
    QV_Clipboard::Clipboard* getClipboard() { return &clipboard_; }
    virtual void readFromSystemClipboard() {}

private:
    QV_Clipboard::Clipboard& clipboard_;
};
}  // namespace Paste

}  // namespace QV
