/*
 * Keeps messages in a fixed circle of equal slots and converts them to and from their text form.
 * Both positions name the slot used last, so post and take each step forward before touching a
 * slot. The pending count decides whether there is something to take and whether a new message
 * pushes out the oldest. Formatting and parsing touch no ring state and work only on the buffers
 * passed in.
 */
#include "VoxarumFrame/Events/QV_InterComRing.h"

#include <cstring>

#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Appends text to target while room is left; returns false once something did not fit.
bool appendBounded(char* target, size_t capacity, size_t& length, const char* text) {
    if (!text) return true;
    // Cannot wrap below zero: formatMessage refuses a capacity of 0, and length never exceeds
    // capacity - 1. With capacity 16 and length 12, three more characters fit.
    size_t available = capacity - 1 - length;
    size_t wanted = std::strlen(text);
    size_t taken = wanted < available ? wanted : available;
    std::memcpy(target + length, text, taken);
    length += taken;
    target[length] = 0;
    return taken == wanted;
}

}  // namespace

// With a single slot the limit in post would be 0 and no message would ever be counted as pending.
QV_InterComRing::QV_InterComRing(int32_t slotCount, int32_t slotSize)
    : slotCount(slotCount < 2 ? 2 : slotCount), slotSize(slotSize < 16 ? 16 : slotSize) {
    slots = static_cast<char*>(QV_ALLOCATE(size_t(this->slotCount) * size_t(this->slotSize)));
    std::memset(slots, 0, size_t(this->slotCount) * size_t(this->slotSize));
}

QV_InterComRing::~QV_InterComRing() { QV_FREE(slots); }

std::mutex& QV_InterComRing::ringMutex() {
    // Built with the first ring and kept until the process ends, so that no ring outlives it.
    static std::mutex mutex;
    return mutex;
}

void QV_InterComRing::post(const char* addressees, const char* subject, const char* payload) {
    bool complete;
    bool overflow = false;
    {
        std::lock_guard<std::mutex> guard(ringMutex());
        writePosition = (writePosition + 1) % slotCount;
        const float limit = float(slotCount - 1);
        // When full, the read position moves on with the write position and the count stays. With
        // 4 slots and unread messages in 1, 2 and 3, the next post writes slot 0, moves the read
        // position from 0 to 1 and leaves 2, 3 and 0 unread.
        if (pendingCount >= limit) readPosition = (readPosition + 1) % slotCount;
        complete = formatMessage(slots + size_t(writePosition) * size_t(slotSize), size_t(slotSize), addressees,
                                 subject, payload);
        if (pendingCount < limit)
            pendingCount += 1.0f;
        else
            overflow = true;
    }
    // Logged outside the lock: the editor's poll must not wait for the log.
    if (!complete) QV_STD::printMessage("InterCom message to %s cut to %d characters", addressees ? addressees : "",
                                        slotSize - 1);
    if (overflow) QV_STD::printMessage("Too many messages queued");
}

const char* QV_InterComRing::take() {
    if (!(pendingCount > 0.5f)) return nullptr;
    readPosition = (readPosition + 1) % slotCount;
    pendingCount = pendingCount - 1.0f < 0.0f ? 0.0f : pendingCount - 1.0f;
    return slots + size_t(readPosition) * size_t(slotSize);
}

bool QV_InterComRing::formatMessage(char* target, size_t capacity, const char* addressees, const char* subject,
                                    const char* payload) {
    if (!target || capacity == 0) return false;
    size_t length = 0;
    target[0] = 0;
    // The chain stops at the first part that does not fit, so a cut text is a plain beginning of
    // the full one and no later marker follows the gap.
    return appendBounded(target, capacity, length, "\\@") && appendBounded(target, capacity, length, addressees) &&
           appendBounded(target, capacity, length, "\\#") && appendBounded(target, capacity, length, subject) &&
           appendBounded(target, capacity, length, "\\+") && appendBounded(target, capacity, length, payload);
}

int QV_InterComRing::parseMessage(AddresseeSlots addressees, char* subject, char* payload, const char* text,
                                  int32_t maxLength) {
    for (int i = 0; i < kMaxAddressees; ++i) addressees[i][0] = 0;
    subject[0] = 0;
    payload[0] = 0;
    if (!text || maxLength <= 0) return 0;

    // Text ahead of the first marker counts as payload, so a bare "hello" yields no addressee and
    // the payload "hello".
    enum class Output { payload, subject, addressee } output = Output::payload;
    int started = 0;  // addressee slots begun, counting one past the limit at most
    size_t addresseeLength = 0, subjectLength = 0, payloadLength = 0;

    auto startAddressee = [&] {
        // Stops at 9, one past the limit. At that value append discards characters, so a ninth
        // name is dropped instead of running into the eighth.
        if (started <= kMaxAddressees) ++started;
        addresseeLength = 0;
    };
    auto append = [&](char c) {
        switch (output) {
            case Output::payload:
                if (payloadLength + 1 < size_t(maxLength)) {
                    payload[payloadLength++] = c;
                    payload[payloadLength] = 0;
                }
                break;
            case Output::subject:
                if (subjectLength + 1 < size_t(kNameSize)) {
                    subject[subjectLength++] = c;
                    subject[subjectLength] = 0;
                }
                break;
            case Output::addressee:
                if (started <= kMaxAddressees && addresseeLength + 1 < size_t(kNameSize)) {
                    addressees[started - 1][addresseeLength++] = c;
                    addressees[started - 1][addresseeLength] = 0;
                }
                break;
        }
    };

    int32_t i = 0;
    while (i < maxLength && text[i]) {
        char c = text[i];
        // A backslash before any other character, or as the last one within maxLength, falls
        // through and is kept as ordinary text.
        if (c == '\\' && i + 1 < maxLength) {
            char marker = text[i + 1];
            if (marker == '@') {
                startAddressee();
                output = Output::addressee;
                i += 2;
                continue;
            }
            if (marker == '#' || marker == '+') {
                // The lengths are not reset here, so a field that is opened again continues where
                // it ended: "\+ab\#s\+cd" gives the subject "s" and the payload "abcd".
                output = marker == '#' ? Output::subject : Output::payload;
                i += 2;
                continue;
            }
        }
        // Commas separate names only inside the addressee list; in a subject or payload they are
        // text. Blanks are not trimmed, so "A, B" yields "A" and " B".
        if (output == Output::addressee && c == ',') {
            startAddressee();
        } else {
            append(c);
        }
        ++i;
    }
    return started < kMaxAddressees ? started : kMaxAddressees;
}
