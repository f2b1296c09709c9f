#pragma once
// "AAX-lite" description interfaces: what the host hands GetEffectDescriptions to learn about a plug-in. Each
// class records every call it receives, so that the description can be checked without a host; a test may
// name calls that are to fail (`failing`), which then answer AAX_ERROR_FAKE_FAILURE or null.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/aax/AAX_Types.h"

using AAX_CProcessProc = void (*)(void* const instancesBegin[], const void* instancesEnd);
using AAX_CProcPtr = void* (*)();

class AAX_FailingCalls {
public:
    std::set<std::string> failing;

protected:
    bool fails(const char* call) const { return failing.count(call) != 0; }
};

class AAX_IPropertyMap : public AAX_FailingCalls {
public:
    virtual ~AAX_IPropertyMap() = default;
    virtual AAX_Result AddProperty(int32_t property, AAX_CPropertyValue value);
    // False when the property was never set.
    virtual bool GetProperty(int32_t property, AAX_CPropertyValue* value) const;

    std::map<int32_t, AAX_CPropertyValue> properties;
};

// One declared field of the algorithm context.
struct AAX_FieldDeclaration {
    enum Kind { kAudioIn, kAudioOut, kBufferLength, kSideChainIn, kMeters, kDataInPort, kMIDINode, kPrivateData };
    Kind kind;
    AAX_CFieldIndex field;
    uint32_t size = 0;         // data-in port and private data
    int32_t option = 0;        // port type, MIDI node type or private-data options
    std::string name;          // MIDI nodes
    uint32_t channelMask = 0;  // MIDI nodes
    std::vector<AAX_CTypeID> meterIds;
};

class AAX_IComponentDescriptor : public AAX_FailingCalls {
public:
    virtual ~AAX_IComponentDescriptor() = default;
    virtual void Clear();
    virtual AAX_Result AddAudioIn(AAX_CFieldIndex field);
    virtual AAX_Result AddAudioOut(AAX_CFieldIndex field);
    virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field);
    virtual AAX_Result AddSideChainIn(AAX_CFieldIndex field);
    virtual AAX_Result AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* ids, uint32_t count);
    virtual AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t size, int32_t portType);
    virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name, uint32_t mask);
    virtual AAX_Result AddPrivateData(AAX_CFieldIndex field, uint32_t size, int32_t options);
    // Owned by the component; null when failing.
    virtual AAX_IPropertyMap* NewPropertyMap();
    virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc process, AAX_IPropertyMap* properties,
                                             void* instanceInit, void* background);

    const AAX_FieldDeclaration* findField(AAX_CFieldIndex field) const;

    std::vector<AAX_FieldDeclaration> fields;
    std::vector<std::shared_ptr<AAX_IPropertyMap>> propertyMaps;
    AAX_CProcessProc processProc = nullptr;
    std::shared_ptr<AAX_IPropertyMap> processProperties;
};

struct AAX_MeterDescription {
    AAX_CTypeID id;
    std::string name;
    AAX_CPropertyValue type = -1;
    AAX_CPropertyValue orientation = -1;
};

class AAX_IEffectDescriptor : public AAX_FailingCalls {
public:
    virtual ~AAX_IEffectDescriptor() = default;
    // Owned by the effect descriptor; null when failing.
    virtual AAX_IComponentDescriptor* NewComponentDescriptor();
    // Keeps a copy of the component as it is now.
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component);
    virtual AAX_Result AddName(const char* name);
    virtual AAX_Result AddCategory(uint32_t category);
    virtual AAX_Result AddProcPtr(AAX_CProcPtr procedure, AAX_EProcPtrID id);
    virtual AAX_IPropertyMap* NewPropertyMap();
    virtual AAX_Result AddMeterDescription(AAX_CTypeID id, const char* name, AAX_IPropertyMap* properties);

    std::vector<std::unique_ptr<AAX_IComponentDescriptor>> componentDescriptors;
    std::vector<AAX_IComponentDescriptor> components;
    std::vector<std::string> names;
    std::vector<uint32_t> categories;
    std::map<int32_t, AAX_CProcPtr> procedures;
    std::vector<std::unique_ptr<AAX_IPropertyMap>> propertyMaps;
    std::vector<AAX_MeterDescription> meters;
};

class AAX_ICollection : public AAX_FailingCalls {
public:
    virtual ~AAX_ICollection() = default;
    // Owned by the collection.
    virtual AAX_IEffectDescriptor* NewDescriptor();
    virtual AAX_Result AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor);
    virtual AAX_Result SetManufacturerName(const char* name);
    virtual AAX_Result AddPackageName(const char* name);
    virtual AAX_Result SetPackageVersion(uint32_t version);

    std::vector<std::unique_ptr<AAX_IEffectDescriptor>> descriptors;
    std::vector<std::pair<std::string, AAX_IEffectDescriptor*>> effects;
    std::string manufacturerName;
    std::vector<std::string> packageNames;
    uint32_t packageVersion = 0;
};
