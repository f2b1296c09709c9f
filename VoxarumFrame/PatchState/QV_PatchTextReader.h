#pragma once
// Reads a patch text back into the engine: the meta block, the product line and its import adapter, the packed
// binary section, the lines with their header keys, module sections and parameter values, embedded scripts, and
// the defaults of whatever the text left out. Patch texts come from sound-set archives and host projects, so
// every scan is bounded by the length given and a bad line is logged and skipped.
//
// One reader per parameter core; loads may nest (a module preset applied while a patch is read), each in its own
// buffer slot. Threads: the thread that loads the state (main thread); nothing is locked.

#include <cstdint>

#include "VoxarumFrame/PatchState/QV_PatchStateCore.h"

class QV_PatchState;
class QV_ParameterCoreHost;
class QV_PresetAdapter;
class QV_MachineCompiler;
class QV_AudioObject;
struct QV_ParameterInfo;

class QV_PatchTextReader {
public:
    static constexpr int32_t kSlots = 8;
    static constexpr int32_t kLineCapacity = 256;
    static constexpr int32_t kLineLimit = 251;
    static constexpr int32_t kMaxBinarySize = 32000000;
    static constexpr int32_t kCurrentRevision = 20354;
    static constexpr int32_t kOutputRevision = 20455;
    static constexpr const char* kGuardText = "DEADBEEF_HERE";

    enum Mode : int32_t { kPreset = 0, kProjectRestore = 1, kModulePreset = 2 };

    QV_PatchTextReader(QV_PatchStateCore* core, QV_ParameterCoreHost* host, QV_PatchState* state);
    ~QV_PatchTextReader();
    QV_PatchTextReader(const QV_PatchTextReader&) = delete;
    QV_PatchTextReader& operator=(const QV_PatchTextReader&) = delete;

    // `text` holds at least `length` bytes; nothing at or after text[length] is read.
    void setStateInfo(const char* text, int32_t length, int32_t mode);
    // Frees the blocks binary sections were unpacked into, unless a read is under way; the next read that has
    // such a section allocates again.
    void releaseBuffers();

    // Directive lines ("!EDITOR", "!PRINT_BINARY_STATE", ...) switch debug settings; only trusted texts get them.
    void setReaderOption(bool on) { readerOption = on; }
    int32_t getStateInfoLevel() const { return stateInfoLevel; }
    void setStateInfoLevel(int32_t level) { stateInfoLevel = level; }
    int32_t getPatchName() const { return patchName; }
    float getOutDtd() const { return outDtd; }
    int32_t getLoadedRevision() const { return loadedRevision; }
    bool isFileNotifySuppressed() const { return suppressFileNotify > 0; }

private:
    struct Load;
    struct Line {
        char text[kLineCapacity];
        const char* name;
        char* value;
    };
    enum class LineEnd { kLine, kText };

    // Frame.
    int32_t readMetaBlock(Load& load, const char* text, int32_t length);
    void detectProduct(Load& load, const char* text, int32_t length);
    void readBinarySection(Load& load);
    void finishLoad(Load& load);
    void applyDefaults(Load& load);
    void checkGuard(Load& load);

    // Lines.
    LineEnd readLine(Load& load, Line& line);
    int32_t runScript(Load& load, int32_t position);
    bool applyLine(Load& load, Line& line);

    // Keys, sources and sections.
    bool applyHeaderKey(Load& load, const char* name, char* value, bool* handled);
    int32_t findModulationSource(const char* name);
    int32_t findCompactSource(const char* name);
    bool enterModuleSection(Load& load, char* name);
    bool enterModulePresetSection(Load& load, char* name);
    void markAllPending(Load& load, bool on);

    // Parameter lines and directives.
    void applyParameterLine(Load& load, const char* name, char* value);
    int32_t findInModule(Load& load, QV_AudioObject* module, const char* name);
    bool lineApplies(Load& load, const QV_ParameterInfo& record);
    void applyInteger(Load& load, int32_t id, const char* value);
    void applyBinary(Load& load, int32_t id, const char* name, char* value);
    void applyTarget(Load& load, int32_t id, const char* value);
    void setValue(Load& load, int32_t id, float value);
    void applyDirective(const char* name, const char* value);

    QV_PatchStateCore* core;
    QV_ParameterCoreHost* host;
    QV_PatchState* state;

    uint8_t* slotBuffer[kSlots] = {};
    int32_t slotCapacity[kSlots] = {};
    int32_t stateInfoLevel = -1;
    int32_t suppressFileNotify = 0;
    int32_t patchName = 1;
    float outDtd = 0;
    int32_t loadedRevision = 0;
    bool readerOption = false;
};
