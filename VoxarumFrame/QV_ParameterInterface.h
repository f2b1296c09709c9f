#pragma once
// The parameter operations the audio manager reaches the parameter core through: setting and reading values,
// binary data, the table build, meta assignments, the published order, modulation-source usage and the look-ups
// by name. The parameter core implements it.

#include <cstdint>

#include "VoxarumFrame/QV_AudioObject.h"

class CustomParamTable;
struct QV_MetaSlot;
struct QV_ProcessBlock;

class QV_ParameterInterface : public QV_AudioObject {
public:
    using QV_AudioObject::QV_AudioObject;
    using QV_AudioObject::getParameterValue;
    using QV_AudioObject::setParameter;

    // Overrides set a value by id, as setParam does.
    virtual void setParameter(int32_t id, int32_t flags, float value, float extra) = 0;
    // Overrides set the binary data of a parameter (length 0: the whole capacity).
    virtual void setParameterValueComplex(int32_t id, const void* data, int32_t length) = 0;
    // Overrides set one value: range, rounding, glide, module notification. A low byte in flags asks for an
    // immediate change; extra reaches the owning module untouched.
    virtual void setParam(int32_t id, int32_t flags, float value, float extra) = 0;
    // Overrides mark a binary parameter as changed for the editor.
    virtual void queueComplexUpdate(int32_t id) = 0;
    // Overrides return the value of a parameter id, or of a published index.
    virtual float getParameterValue(int32_t index, bool published) = 0;
    // Overrides return where the owning module keeps the value, null when nowhere.
    virtual void* getValuePointer(int32_t id) = 0;
    // Overrides build table, parameter block and source tables, once, after the modules are numbered.
    virtual void buildParameterTable(QV_ProcessBlock* processBlock) = 0;
    virtual void resetPatchName() = 0;
    virtual void clearMetaAssignments() = 0;
    virtual void refreshMetaTargets() = 0;
    virtual void setValuePointer(int32_t id, void* pointer) = 0;
    // Overrides assign a target (-1 none, -2 only recompute) to a slot of an XY axis.
    virtual void assignMetaSlot(int32_t axis, int32_t slot, int32_t target) = 0;
    virtual QV_MetaSlot* getMetaSlot(int32_t axis, int32_t slot) = 0;
    // Overrides return the published map: published index to id.
    virtual const int32_t* getPublishedMap() = 0;
    // Overrides replace the published order (and names) by the product's published-parameter table.
    virtual void setCustomPublishedMap(const CustomParamTable* table) = 0;
    virtual void markSourceAlwaysUsed(int32_t source) = 0;
    virtual void countSourceUse(int32_t source, bool up) = 0;
    virtual void updateSourceUsage(bool recount) = 0;
    // Overrides return a module id for a long name ("Current", "Selected" included), -1 when none.
    virtual int32_t findModuleId(const char* name) = 0;
    // Overrides return the id of the module's parameter with that long name, -1 when none.
    virtual int32_t findParameterInModule(int32_t moduleId, const char* name) = 0;
    virtual void allocateTextBuffers(int32_t s1, int32_t s2, int32_t s3, int32_t s4, int32_t s5, int32_t s6,
                                     int32_t s7) = 0;
    virtual void setupWatchedMeters() = 0;
    // Overrides report the meters that changed once `samples` add up to the watch interval.
    virtual void pollWatchedMeters(int32_t samples) = 0;
    virtual void setWatchInterval(int32_t samples) = 0;
    virtual void setCpuLoad(float load) = 0;
    // Overrides keep the state reader's position in the text it reads.
    virtual int32_t getReadPosition() = 0;
    virtual void setReadPosition(int32_t position) = 0;
    // Overrides keep a switch the state reader consults.
    virtual void setReaderOption(bool on) = 0;
};
