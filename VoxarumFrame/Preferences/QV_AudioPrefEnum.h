#pragma once
// Engine preferences are typed choices: each preference is an item class, and its possible values are objects of
// that class. A value object carries its name and number and knows the preference's key, its siblings (all
// values of the preference) and the engine setting the number drives. A current setting is a pointer to one value
// object; code compares it with the value objects by identity or by number.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VoxarumFrame/Text/SmartEnum.h"
#include "VoxarumFrame/Midi/QV_MidiControllerNames.h"

class AudioPrefEnum : public SmartEnum {
public:
    AudioPrefEnum(const std::string& name, int32_t number);

    // The sibling of that name (exact bytes), or null.
    AudioPrefEnum* findValue(const std::string& name) override;
    // Overrides return the preference's key text as it appears in the preference file.
    virtual std::string getKey() const = 0;
    // Overrides return the engine setting the value number drives (an audio-manager setting kind), or -1.
    virtual int getSettingId() const = 0;

    int32_t number;
};

// What every item class shares: its key and its value list come from the item (Item::kKey, Item::values()).
template <class Item>
class AudioPrefItem : public AudioPrefEnum {
public:
    using AudioPrefEnum::AudioPrefEnum;

    void fillValues() override {
        for (Item& value : Item::values()) addValue(&value);
    }
    std::string getKey() const override { return Item::kKey; }
};

// A preference whose values are fixed: one process-wide object per value, made on first use and destroyed at exit.
// Item supplies kKey, kSettingId and values().
template <class Item>
class AudioPrefFixedItem : public AudioPrefItem<Item> {
public:
    using AudioPrefItem<Item>::AudioPrefItem;

    int getSettingId() const override { return Item::kSettingId; }

    // The value object of that name, or null.
    static Item* value(std::string_view name) {
        for (Item& candidate : Item::values())
            if (candidate.getName() == name) return &candidate;
        return nullptr;
    }
};

// The default MIDI controller of one of the four controller sources: "none" (0), then controllers 1 to 119 under
// their display names, each value numbered with its controller. Item supplies kKey.
template <class Item>
class ControllerDefaultItem : public AudioPrefItem<Item> {
public:
    using AudioPrefItem<Item>::AudioPrefItem;

    int getSettingId() const override { return -1; }

    // The process-wide list, built on the first call: element n stands for controller n, element 0 for none.
    static std::vector<Item>& values() {
        static std::vector<Item> list = buildList();
        return list;
    }
    static void buildValueList() { values(); }
    // The value of controller number (0 to 119).
    static Item& controller(int number) { return values().at(static_cast<size_t>(number)); }

private:
    static std::vector<Item> buildList() {
        const std::vector<QV_MidiControllerNames::Entry>& names = QV_MidiControllerNames::get();
        std::vector<Item> list;
        // Reserved whole, so the sibling pointers below stay valid: the list never grows again.
        list.reserve(names.size() + 1);
        list.emplace_back("none", 0);
        for (const QV_MidiControllerNames::Entry& entry : names) list.emplace_back(entry.name, entry.number);
        for (Item& value : list) {
            for (Item& sibling : list) value.addValue(&sibling);
            // The siblings are complete: a later findValue must not append them again.
            value.markFilled();
        }
        return list;
    }
};
