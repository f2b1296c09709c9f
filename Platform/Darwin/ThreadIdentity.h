#pragma once
// Who the calling thread is, so that work meant for one thread (the editor's) can tell whether it runs there.

namespace Platform::Darwin {

struct ThreadIdentity {
    unsigned long handle = 0;
    // An identity never recorded matches no thread.
    bool recorded = false;
};

ThreadIdentity currentThreadIdentity();
bool isCurrentThread(const ThreadIdentity& identity);

}  // namespace Platform::Darwin
