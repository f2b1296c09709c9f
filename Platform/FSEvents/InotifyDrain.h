#pragma once
// Reads every event queued on a non-blocking inotify descriptor and hands each to onEvent(mask, name) until the
// queue is empty or onEvent answers false (the rest stays queued for the next read).
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Platform::FSEvents {

template <typename OnEvent>
void drainInotify(int descriptor, OnEvent&& onEvent) {
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = read(descriptor, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) continue;
        if (length <= 0) return;  // nothing queued (EAGAIN)
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof(inotify_event);
            at += ssize_t(sizeof(inotify_event) + event.len);
            if (!onEvent(uint32_t(event.mask), std::string_view(name, strnlen(name, event.len)))) return;
        }
    }
}

}  // namespace Platform::FSEvents
