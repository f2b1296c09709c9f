#pragma once
// One preference of the editor-side store: identified by (typeId, group, key), with its listeners and the menu
// texts its user interface offers.

#include <cstdint>
#include <vector>

class QV_View_IPreferenceListener;

struct QV_PreferenceEntry {
    static constexpr int kTextSize = 32;  // group, key and value hold at most 31 characters

    char group[kTextSize] = {};
    char key[kTextSize] = {};
    char value[kTextSize] = {};
    int32_t typeId = 0;
    // Fixed at creation: 0 read from the file, 1 editor preference, 3 engine preference ("AudioPrefs") live in the
    // main list; 2 and 4 or more are script defaults in the second list.
    int32_t kind = 0;
    QV_PreferenceEntry* next = nullptr;
    int32_t uiKind = -1;  // 2 once a user-interface description is attached
    int32_t uiCount = 0;
    std::vector<QV_View_IPreferenceListener*> listeners;  // not owned; registration order, no duplicates
    char (*uiTexts)[kTextSize] = nullptr;                 // uiCount menu texts, tracked memory

    QV_PreferenceEntry() = default;
    QV_PreferenceEntry(const QV_PreferenceEntry&) = delete;
    QV_PreferenceEntry& operator=(const QV_PreferenceEntry&) = delete;
    ~QV_PreferenceEntry();

    static bool isMainListKind(int32_t kind) { return kind == 0 || kind == 1 || kind == 3; }
};
