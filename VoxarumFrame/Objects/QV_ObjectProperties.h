#pragma once
// The accessors a patch script gets for an object path: engine counts, parameters (single, arrays over modules,
// parameters and sub-parameters, or the whole table by id), any module and any parameter of a module chosen at
// run time. Every index comes from the script, so every access checks it and an address outside the tables
// reads 0 and ignores writes.
//
// Threads: the thread that reads the patch text.

#include <cstdint>

#include "VoxarumFrame/Scripts/QV_ScriptAccessor.h"

class QV_PatchStateCore;
class QV_ParameterCoreHost;
struct QV_ParameterInfo;

namespace QV_PathAttribute {
inline constexpr int32_t kValue = 0;
inline constexpr int32_t kType = 1;
inline constexpr int32_t kId = 2;
inline constexpr int32_t kMin = 3;
inline constexpr int32_t kMax = 4;
inline constexpr int32_t kModuleId = 5;
inline constexpr int32_t kModSource = 6;
// The attribute a word names, -1 for any other word.
int32_t fromWord(const char* word);
}  // namespace QV_PathAttribute

class QV_GlobalProperty : public QVM_ObjectProperty {
public:
    enum Kind : int32_t { kNumModules, kNumParameters };
    QV_GlobalProperty(Kind kind, QV_PatchStateCore* core, QV_ParameterCoreHost* host);
    int32_t getInt() override;
    float getFloat() override { return float(getInt()); }
    void setInt(int32_t) override {}
    void setFloat(float) override {}

    Kind kind;
    QV_PatchStateCore* core;
    QV_ParameterCoreHost* host;
};

class QV_ParamProperty : public QVM_ObjectProperty {
public:
    static constexpr int32_t kMaxModules = 8;
    explicit QV_ParamProperty(QV_PatchStateCore* core);
    int32_t getInt() override;
    float getFloat() override;
    void setInt(int32_t value) override { setFloat(float(value)); }
    void setFloat(float value) override;
    // The id the index slots address, -1 for none.
    int32_t targetId();

    int32_t moduleCount = 1;
    int32_t count = 1;
    int32_t stride = 0;
    int32_t count2 = 0;
    int32_t stride2 = 0;
    int32_t wholeTable = 0;
    int32_t attribute = 0;
    int32_t firstIds[kMaxModules] = {};  // the id of the array's first parameter in each module
    QV_PatchStateCore* core;
};

class QV_AnyModuleProperty : public QVM_ObjectProperty {
public:
    enum Kind : int32_t { kActive, kId, kNumParameters };
    static constexpr int32_t kMaxModules = 8;
    QV_AnyModuleProperty(QV_PatchStateCore* core, QV_ParameterCoreHost* host);
    int32_t getInt() override;
    float getFloat() override { return float(getInt()); }
    void setInt(int32_t) override {}
    void setFloat(float) override {}
    virtual QV_AudioObject* getTarget();

    int32_t moduleCount = 1;
    int32_t kind = kId;
    int32_t moduleIds[kMaxModules] = {-1};  // -1 first: any module by its id
    QV_PatchStateCore* core;
    QV_ParameterCoreHost* host;
};

class QV_AnyParamProperty : public QVM_ObjectProperty {
public:
    static constexpr int32_t kMaxModules = 8;
    QV_AnyParamProperty(QV_PatchStateCore* core, QV_ParameterCoreHost* host);
    int32_t getInt() override;
    float getFloat() override;
    void setInt(int32_t value) override { setFloat(float(value)); }
    void setFloat(float value) override;
    virtual QV_ParameterInfo* getTarget();

    int32_t moduleCount = 1;
    int32_t attribute = 0;
    int32_t moduleIds[kMaxModules] = {-1};
    QV_PatchStateCore* core;
    QV_ParameterCoreHost* host;
};

// The module the first index slot chooses from a module list (-1 first: any module by id); null when none.
QV_AudioObject* QV_moduleFromList(const int32_t* moduleIds, int32_t moduleCount, int32_t slot,
                                  QV_ParameterCoreHost* host);
