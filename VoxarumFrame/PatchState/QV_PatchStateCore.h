#pragma once
// What the state code asks of the parameter core itself: its table and values, the settings that shape the
// patch text, the meta texts, the two modulation-source vocabularies, the keyword manager of its scripts and the
// glide and message hooks that a restore needs. The parameter core implements it (QV_ParaManState); it is the
// seam inside the core that lets the state code be tested without a whole core.

#include <cstdint>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"

class KeyWordMan;
struct QV_ParameterInfo;

class QV_PatchStateCore {
public:
    // Meta texts in the order of the meta block.
    enum MetaText : int32_t { kBank, kAuthor, kDescription, kUsage, kCategories, kFeatures, kCharacter, kMetaCount };
    static constexpr int32_t kMidiACapacity = 256;
    static constexpr int32_t kMidiPCapacity = 128;

    virtual ~QV_PatchStateCore() = default;

    // The table and values.
    virtual int32_t stateParameterCount() = 0;
    virtual QV_ParameterInfo* stateTable() = 0;
    // Overrides return the core's current value of id (internal numbering).
    virtual float stateValue(int32_t id) = 0;
    // Overrides set the value immediately, as the state reader does (extra 44100).
    virtual void applyStateValue(int32_t id, float value) = 0;
    // Overrides set the value through the core's direct path (module presets).
    virtual void setParamDirect(int32_t id, float value) = 0;
    // Overrides set binary data; length 0 takes the whole capacity.
    virtual void applyStateComplex(int32_t id, const void* data, int32_t length) = 0;
    // Overrides point `list` at the value texts of parameter id for the comment forms; returns the count.
    virtual int32_t stateValueStrings(int32_t id, const QV_ValueName** list) = 0;

    // Settings of the core's own parameters.
    virtual int32_t selectedModule() = 0;
    virtual int32_t patchFormat() = 0;
    virtual int32_t patchCompression() = 0;
    virtual int32_t noInstanceSettings() = 0;
    // Overrides return the buffer of a meta text, null while it is not allocated.
    virtual char* metaText(MetaText which) = 0;
    // Overrides make the meta text hold at least `capacity` bytes and return it with its capacity.
    virtual char* metaBuffer(MetaText which, int32_t capacity, int32_t* outCapacity) = 0;
    // The first author (kMidiACapacity bytes), the earlier file name (kMidiPCapacity) and the patch file name.
    virtual char* firstAuthor() = 0;
    virtual char* earlierFileName() = 0;
    virtual const char* patchFileName() = 0;
    // The id of the module whose section is being written; -1 before the first.
    virtual int32_t& currentModuleId() = 0;

    // The modulation-source table ("#ms") and the compact list ("#mv"): counts and 32-byte names.
    virtual int32_t sourceCount() = 0;
    virtual const char* sourceName(int32_t index) = 0;
    virtual int32_t compactSourceCount() = 0;
    virtual const char* compactSourceName(int32_t index) = 0;

    // Look-ups for object paths: module id by name (-1 none), parameter id by long name (<= 0 none).
    virtual int32_t findModuleId(const char* name) = 0;
    virtual int32_t findParameterInModule(int32_t moduleId, const char* name) = 0;
    // Overrides return the module id of the core itself (its "Revision" parameter is special).
    virtual int32_t coreModuleId() = 0;
    // Overrides return the keyword manager that script sections compile against.
    virtual KeyWordMan* keywordManager() = 0;
    // The state reader's position in the text it reads.
    virtual int32_t getReadPosition() = 0;
    virtual void setReadPosition(int32_t position) = 0;

    // Restore hooks: the applying flag, ending every glide now, marking the glide list -1, and framework
    // messages broadcast through the core's host (89, 90, 99).
    virtual bool isApplyingState() = 0;
    virtual void setApplyingState(bool on) = 0;
    virtual void stopGlides() = 0;
    virtual void suspendGlides() = 0;
    virtual void broadcast(uint32_t type, int32_t argument) = 0;
    // Overrides count the state reads under way (nested reads count twice); every set of one is immediate.
    virtual void setReadingState(bool on) {}
};
