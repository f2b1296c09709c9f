// The control-change path of an instance; see the header for the thread rules.

#include "VoxarumFrame/Midi/QV_MidiControllerPath.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Midi/QV_IMidiControllerHost.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Records store these values, which also index kQV_AssignModeNames, so the two must stay in step.
// findAssign tests for 6 and 7 as plain numbers.
enum Mode : int {
    kModeNone = 0, kModeNormal = 1, kModeInteger = 2, kModeFine = 3, kModeOctaves = 4, kModeSemitone = 5,
    kModeSelected = 6, kModeFineSelected = 7, kModePage = 8, kModePageUpDown = 9, kModePageLeftRight = 10,
    kModePageLeft = 11, kModePageRight = 12, kModePageUp = 13, kModePageDown = 14,
};
enum Kind : int { kEncoder127 = 0, kEncoder64 = 1, kContinuous7bit = 2, kContinuous14bit = 3 };

// Change per encoder tick in units of the parameter. A step of exactly 1.0, as in normal and
// integer mode, sends computeValue through its tick accumulator.
double stepOf(int mode) {
    switch (mode) {
        case kModeFine: return 0.01;
        case kModeOctaves: return 12.0;
        case kModeSemitone: return 0.1;
        default: return 1.0;
    }
}

// Leaves out fromText. pair uses it to find the learned record again by content, as removals may
// have moved it to another slot since.
bool sameAssignment(const MidiAssignRecord& a, const MidiAssignRecord& b) {
    return a.channel == b.channel && a.controller == b.controller && a.mode == b.mode &&
           a.parameterId == b.parameterId && a.page == b.page && a.type == b.type && a.pageBound == b.pageBound;
}

}  // namespace

// Caches the menu keys in menu order, because mapToModulationSource picks by position. Negative
// keys and keys past kMaxMenuSources are left out. With no entry for the product, hasMenu_ is
// false and selector values pass unmapped.
void QV_MidiControllerPath::cacheModulationMenu(const std::string& productName) {
    menuSourceCount_ = 0;
    const QV_NamedEntryRegistry::Entry* entry = QV_NamedEntryRegistry::find("ModulationMenu", productName);
    hasMenu_ = entry != nullptr;
    if (!entry) return;
    for (const QV_NamedEntryRegistry::Item& item : entry->items)
        if (item.key >= 0 && menuSourceCount_ < kMaxMenuSources) menuSources_[menuSourceCount_++] = item.key;
}

// Replaces the queue by one target; a negative parameter empties it. The slot is written before
// the count so that learn, which loads the count with acquire order, finds the target in place.
void QV_MidiControllerPath::setLearnTarget(int32_t parameter) {
    targets_[0].store(parameter, std::memory_order_relaxed);
    targetCount_.store(parameter >= 0 ? 1 : 0, std::memory_order_release);
}

void QV_MidiControllerPath::addLearnTarget(int32_t parameter) {
    int32_t count = targetCount_.load(std::memory_order_acquire);
    if (parameter < 0 || count >= kMaxLearnTargets) return;
    targets_[count].store(parameter, std::memory_order_relaxed);
    targetCount_.store(count + 1, std::memory_order_release);
}

// Queues the events first, then learns, pairs and drives, so the message that makes an assignment
// can also move its parameter. Controllers 64, 123 and 0 return before the map is reached and can
// therefore be neither learned nor assigned an effect here.
void QV_MidiControllerPath::process(int32_t channel, int32_t controller, int32_t value, int32_t offset) {
    // The channel becomes a record's 1-based channel: anything else from a wrapper would match nothing sensible.
    if (channel < 0 || channel > 15) return;
    const float scaled = float(value) / 127.0f;

    const int32_t* sources = host_.getControllerSourceNumbers();
    for (int k = 0; sources && k < 4; ++k)
        if (sources[k] != 0 && sources[k] == controller)
            host_.queueEvent(QVET_CtrlA + k, channel, offset, float(controller), scaled);

    if (controller == 64) {
        host_.queueEvent(QVET_Sustain, channel, offset, 64.0f, float(value));
        return;
    }
    if (controller == 123) {
        host_.queueEvent(QVET_AllNotesOff, channel, offset, 123.0f, float(value));
        return;
    }
    if (controller == 0) {
        host_.setCurrentMidiBank(value);
        QV_STD::printMessage("MidiBankSelect %d", value);
        return;
    }
    if (controller == 1) host_.queueEvent(QVET_ModWheel, channel, offset, 1.0f, scaled);
    host_.queueEvent(QVET_Controller, channel, offset, float(controller), scaled);

    if (!map_) return;
    if (targetCount_.load(std::memory_order_acquire) > 0) learn(channel, controller);
    // A learnTime_ of 0 or more means a learn still awaits its other half: after controller 7 was
    // learned, a message of 39 on the same channel leads to pair.
    if (learnTime_ >= 0.0 && lastLearned_.channel == channel + 1 &&
        (controller == lastLearned_.controller + 32 || controller + 32 == lastLearned_.controller))
        pair(channel, controller);
    drive(channel, controller, value);
}

// Works through the queued targets with one Edit for each. When the lock is refused at i = 1 of
// three targets, the two unfinished ones move to the front and the count drops to 2, so the next
// message goes on from there.
void QV_MidiControllerPath::learn(int32_t channel, int32_t controller) {
    for (int i = 0; i < targetCount_.load(std::memory_order_acquire); ++i) {
        const int32_t parameter = targets_[i].load(std::memory_order_relaxed);
        // The editor may hold the map's lock; the remaining targets wait for the next message.
        MidiAssignMap::Edit edit(*map_, std::try_to_lock);
        if (!edit.ownsLock()) {
            if (i > 0) {
                for (int j = i; j < kMaxLearnTargets; ++j)
                    targets_[j - i].store(targets_[j].load(std::memory_order_relaxed), std::memory_order_relaxed);
                targetCount_.fetch_sub(i, std::memory_order_acq_rel);
            }
            return;
        }
        QV_ParameterInfo* modeSetting = host_.findLearnSetting("MidiL");
        QV_STD::printMessage("Midi Learning %d", parameter);
        int mode = 0;
        if (modeSetting) {
            mode = int(host_.getParameterValue(modeSetting->ParamID, false));
            QV_STD::printMessage("mode %d", mode);
        }
        QV_ParameterInfo* kindSetting = host_.findLearnSetting("MidiT");
        if (mode != 0 && kindSetting) {
            const int kind = int(host_.getParameterValue(kindSetting->ParamID, false));
            const int32_t current = host_.getCurrentPage();
            // Page 0 stands for no page: it is used when the map has no pages or the host's
            // current page is negative, and the record is then not page-bound.
            const int page = map_->getNumberOfPages() > 0 && current >= 0 ? current : 0;
            QV_STD::printMessage("ch %d, cc %d, page %d, mode %d, type %d, parameter %d", channel, controller, page,
                                 mode, kind, parameter);
            MidiAssignRecord record;
            record.channel = uint8_t(channel + 1);
            record.controller = uint8_t(controller);
            record.parameterId = parameter;
            record.mode = uint8_t(mode);
            record.page = uint8_t(page);
            record.type = uint8_t(kind);
            record.pageBound = page != 0 ? 1 : 0;

            const MidiAssignRecord* records = map_->getAssigns();
            const int count = map_->getNumberOfMIDIassigns();
            bool used = false;
            // The type is not compared: learning the same controller again as another kind counts
            // as used and leaves the old record as it is.
            for (int r = 0; r < count && !used; ++r)
                used = records[r].channel == record.channel && records[r].controller == record.controller &&
                       records[r].mode == record.mode && records[r].page == record.page &&
                       records[r].pageBound == record.pageBound && records[r].parameterId == record.parameterId;
            if (used) {
                QV_STD::printMessage("MIDI assign not added because controller is already used");
            } else {
                // A full map keeps its records: the learn is dropped without a word.
                if (count < MidiAssignMap::kMaxAssigns) {
                    map_->addAssign(record);
                    // addAssign has filled slot count, as read above, so the encoder remainder a
                    // former record left in that slot is cleared.
                    accumulators_[count] = 0;
                }
                learnTime_ = host_.getRenderTimeSeconds();
                lastLearned_ = record;
                QV_STD::printMessage("updated timestamp for last MIDI learn");
            }
        }
        savePending_.store(true, std::memory_order_release);
    }
    targetCount_.store(0, std::memory_order_release);
}

void QV_MidiControllerPath::pair(int32_t, int32_t) {
    QV_STD::printMessage("checking for 14 bit midi cc!");
    const double elapsed = host_.getRenderTimeSeconds() - learnTime_;
    // Past the window the learned record keeps its type, and -1 stops further checks until the
    // next learn.
    if (elapsed > kPairingWindow) {
        QV_STD::printMessage("stop waiting for 14 bit cc. time passed since last learn %fs", elapsed);
        learnTime_ = -1.0;
        return;
    }
    MidiAssignMap::Edit edit(*map_, std::try_to_lock);
    if (!edit.ownsLock()) return;  // still pending: the partner's next message tries again
    QV_STD::printMessage("14 bit midi cc detected!");
    MidiAssignRecord* records = map_->getAssigns();
    const int count = map_->getNumberOfMIDIassigns();
    for (int r = 0; r < count; ++r)
        if (sameAssignment(records[r], lastLearned_)) records[r].type = kContinuous14bit;
    learnTime_ = -1.0;
    savePending_.store(true, std::memory_order_release);
}

// Finds the current page by id and goes to its neighbour in the direction of mode. An unknown page
// or a neighbour id of 0 leads to page 1.
void QV_MidiControllerPath::navigatePage(int mode, const MidiAssignPage* pages, int pageCount) {
    const int32_t current = host_.getCurrentPage();
    const MidiAssignPage* page = nullptr;
    for (int i = 0; i < pageCount && !page; ++i)
        if (pages[i].pageId == current) page = &pages[i];
    if (!page) QV_STD::printMessage("can't find page %d", current);
    int neighbour = 0;
    if (page) {
        switch (mode) {
            case kModePageLeft: neighbour = page->leftPage; break;
            case kModePageRight: neighbour = page->rightPage; break;
            case kModePageUp: neighbour = page->upPage; break;
            default: neighbour = page->downPage; break;
        }
    }
    const char* name = page ? page->name : "";
    if (mode == kModePageLeft) QV_STD::printMessage("we are at page '%s' going LEFT to %d", name, neighbour);
    if (mode == kModePageRight) QV_STD::printMessage("we are at page '%s' going RIGHT to %d", name, neighbour);
    host_.setCurrentPage(neighbour != 0 ? neighbour : 1);
}

// Writes the new value to y, which drive then limits to the range; y stays x for modes outside 1
// to 5. slot must be the record's index, since accumulators_ keeps one remainder per slot.
void QV_MidiControllerPath::computeValue(const MidiAssignRecord& record, int slot, int32_t value, int mode,
                                         const QV_ParameterInfo& target, double x, double* y) {
    const double lo = target.minValue, hi = target.maxValue, range = hi - lo;
    const int kind = record.type;
    *y = x;
    if (mode < kModeNormal || mode > kModeSemitone) return;
    const double step = stepOf(mode);
    if (kind == kEncoder127 || kind == kEncoder64) {
        // The first kind counts down from 128: 1 is +1 and 127 is -1. The second is centred on 64:
        // 65 is +1 and 63 is -1.
        const int32_t delta = kind == kEncoder127 ? (value < 64 ? value : value - 128) : value - 64;
        if (step == 1.0) {
            // Small ranges need several ticks per unit. A range of 20 gives divisor 6: a remainder
            // of 4 plus 3 ticks makes 7, so y moves by 1 and 1 is kept. Above a range of 128 the
            // quotient is 0, and the lower clamp prevents a division by zero.
            int32_t divisor = int32_t(128.0 / std::max(1.0, range));
            divisor = std::clamp(divisor, 1, 10);
            int32_t& accumulator = accumulators_[slot];
            accumulator += delta;
            *y = x + double(accumulator / divisor);
            accumulator %= divisor;
        } else {
            *y = x + step * delta;
        }
    } else if (kind == kContinuous7bit || kind == kContinuous14bit) {
        // Sets the part after the decimal point and keeps the whole number: x 3.7 and value 64
        // give 3 + 50/100 = 3.5, and value 127 gives 4.0.
        if (mode == kModeFine && kind == kContinuous7bit) {
            *y = std::floor(x) + double(100 * value / 127) / 100.0;
            return;
        }
        // The current value as a position whose 7-bit halves can be set separately. From 1000 (7 *
        // 128 + 104), an upper value of 10 gives 1384 in a 14-bit pair and 1280 otherwise; a lower
        // value of 5 gives 901. A range of 0 leaves it at 0 and avoids the division.
        int32_t position = 0;
        if (range != 0.0) {
            const double share = std::clamp((x - lo) / range, 0.0, 1.0);
            position = int32_t(std::floor(share * kFullScale + 0.5));
        }
        // Fine mode (the lower half of a 14-bit pair always, either half in fine modes) moves only the lower 7
        // bits of the position; otherwise the controller sets the upper bits and a 14-bit pair keeps the lower.
        if (mode == kModeFine)
            position = (position & ~127) + value;
        else
            position = value * 128 + (kind == kContinuous14bit ? (position & 127) : 0);
        *y = std::min(hi, lo + range * position / kFullScale);
    }

    // Moves by whole units from x, so its fraction stays: x 2.3 and a computed 4.9 give 2.3 + 3 =
    // 5.3.
    if (mode == kModeInteger) {
        *y = x + std::floor(*y - x + 0.5);
    } else if (mode == kModeOctaves) {
        // Moves by whole octaves and keeps the place within the octave: x 7 and a computed 40 lie
        // 3 octaves apart, giving 43. Outside the range x is kept, because clamping would change
        // that place.
        const double moved = x + 12.0 * (std::floor((*y + 120.0) / 12.0) - std::floor((x + 120.0) / 12.0));
        *y = moved > hi || moved < lo ? x : moved;
    } else if (mode == kModeSemitone && kind != kEncoder127) {
        // x selects a window of 12 units and the controller a tenth within it: for x 0 the window
        // starts at -6, so value 0 gives -5.9, 64 gives 0.0 and 127 gives 5.9.
        const double semitone = std::floor((x + 126.0) / 12.0) * 12.0 - 126.0 + (int32_t(118 * value / 127) + 1) * 0.1;
        *y = std::clamp(semitone, lo, hi);
    }
}

// Turns the value of a modulation source selector into the key of a menu entry, by its position
// among the allowed keys. With a maximum of 100 and five allowed keys, y 50 gives position 2, the
// third of them.
double QV_MidiControllerPath::mapToModulationSource(const QV_ParameterInfo& target, double y) const {
    if (!hasMenu_ || !(target.flags & QV_ParamFlag::k_modSource)) return y;
    // Allowed values are a bit set with 32 bits per word: key 37 is bit 5 of word 1. Where such a
    // set exists, keys from 128 up count as not allowed.
    auto allowed = [&](int32_t key) {
        if (!target.hasAllowedValues) return true;
        return key < 128 && (target.allowedValues[key >> 5] >> (key & 31) & 1u) != 0;
    };
    int32_t m = 0;
    for (int i = 0; i < menuSourceCount_; ++i) m += allowed(menuSources_[i]) ? 1 : 0;
    const double position = std::floor(y * (m - 1) / target.maxValue + 0.5);
    // A selector whose maximum is 0 gives no position on the list.
    if (!std::isfinite(position) || position < 0.0 || position >= m) return y;
    int32_t wanted = int32_t(position);
    // wanted counts down on allowed keys alone, since && skips the decrement for the others.
    for (int i = 0; i < menuSourceCount_; ++i)
        if (allowed(menuSources_[i]) && wanted-- == 0) return menuSources_[i];
    return y;
}

// Applies the matching records in table order, so one message can move several parameters. learn
// and pair have closed their Edits before this point, which the Snapshot requires.
void QV_MidiControllerPath::drive(int32_t channel, int32_t controller, int32_t value) {
    MidiAssignMap::Snapshot snapshot(*map_);
    const MidiAssignRecord* records = snapshot.assigns();
    // Read once: the editor may publish a new count while this message runs.
    const int count = snapshot.numberOfAssigns();
    const int32_t channel1 = channel + 1;
    for (int slot = 0; slot < count; ++slot) {
        const MidiAssignRecord& record = records[slot];
        const bool fourteenBit = record.type == kContinuous14bit;
        // A 14-bit record of controller 7 also answers to 39, its lower half.
        if (!(record.controller == controller || (fourteenBit && record.controller == controller - 32))) continue;
        if (record.channel != 0 && record.channel != channel1) continue;
        if (record.page != 0) {
            if (record.pageBound) {
                QV_STD::printMessage("if page %d selected - it is %d", int(record.page), host_.getCurrentPage());
                if (record.page != host_.getCurrentPage()) continue;
            } else {
                host_.setCurrentPage(record.page);
            }
        }
        // The lower half of a pair is handled as fine mode whatever the record says; the selected
        // modes replace this choice below.
        int mode = fourteenBit && controller >= 32 && controller <= 63 ? int(kModeFine) : int(record.mode);
        int32_t targetIndex = record.parameterId;
        QV_ParameterInfo* target = nullptr;
        if (record.mode == kModeSelected || record.mode == kModeFineSelected) {
            targetIndex = host_.getLastTouchedParameter();
            if (targetIndex == 0) continue;
            target = host_.getParameterInfo(targetIndex, false);
            if (!target) continue;
            mode = record.mode == kModeSelected || target->style == QV_ParamStyle::k_integer ? int(kModeInteger)
                                                                                          : int(kModeFine);
        } else {
            target = host_.getParameterInfo(targetIndex, false);
            if (!target) continue;
            // Remembered so that records in a selected mode follow this parameter, even later in
            // this same loop.
            host_.setLastTouchedParameter(targetIndex);
        }
        if (mode >= kModePageLeft && mode <= kModePageDown) {
            // Value 0 is ignored, so a button that sends 127 and then 0 changes the page once.
            if (value != 0) navigatePage(mode, snapshot.pages(), snapshot.numberOfPages());
            continue;
        }
        const double x = host_.getParameterValue(targetIndex, false);
        double y = x;
        computeValue(record, slot, value, mode, *target, x, &y);
        // std::clamp lets NaN through, since its comparisons fail, so NaN is replaced first.
        if (std::isnan(y)) y = target->minValue;
        y = std::clamp(y, double(target->minValue), double(target->maxValue));
        y = mapToModulationSource(*target, y);
        // An encoder tick that just adds to the accumulator leaves y at x, and the host is not
        // notified.
        if (y != x || std::isnan(x)) {
            host_.setParameterValue(targetIndex, false, float(y));
            if (!host_.notifyHost(1, uint32_t(targetIndex))) QV_STD::printMessage("No Host-Callback!");
        }
    }
}
