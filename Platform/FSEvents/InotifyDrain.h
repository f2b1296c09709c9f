#pragma once
// Reads every event queued on a non-blocking inotify descriptor and hands each to onEvent(mask, name), or to
// onEvent(mask, name, watch) where the caller tells its watches apart, until the queue is empty or onEvent answers
// false (the rest stays queued for the next read).
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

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
            const std::string_view text(name, strnlen(name, event.len));
            if constexpr (std::is_invocable_v<OnEvent, uint32_t, std::string_view, int>) {
                if (!onEvent(uint32_t(event.mask), text, int(event.wd))) return;
            } else {
                if (!onEvent(uint32_t(event.mask), text)) return;
            }
        }
    }
}

}  // namespace Platform::FSEvents
