/*
 * Records a plug-in's description as it is declared, from the collection down through effects and
 * components to fields and property maps. The New... calls create an object, keep it in the parent
 * and return a plain pointer to fill in; a matching Add call then enters a component or effect in
 * the list of declared ones. Calls that can be made to fail test this before they store anything,
 * so a failed call leaves no record. Null names are stored as empty strings.
 */
#include "Platform/aax/AAX_Description.h"

AAX_Result AAX_IPropertyMap::AddProperty(int32_t property, AAX_CPropertyValue value) {
    if (fails("AddProperty")) return AAX_ERROR_FAKE_FAILURE;
    // A second value for the same property replaces the first.
    properties[property] = value;
    return AAX_SUCCESS;
}

bool AAX_IPropertyMap::GetProperty(int32_t property, AAX_CPropertyValue* value) const {
    auto found = properties.find(property);
    if (found == properties.end()) return false;
    // A null value pointer asks only whether the property is set. When it is not, the caller's
    // variable stays untouched, which AddMeterDescription relies on for its defaults.
    if (value) *value = found->second;
    return true;
}

// The set of failing calls is kept, so a failure chosen beforehand still applies to what is
// declared after clearing.
void AAX_IComponentDescriptor::Clear() {
    fields.clear();
    propertyMaps.clear();
    processProc = nullptr;
    processProperties.reset();
}

namespace {

// The caller passes in the outcome of fails(), because that method is protected and out of reach
// for a free function.
AAX_Result declare(AAX_IComponentDescriptor& component, bool failing, AAX_FieldDeclaration declaration) {
    if (failing) return AAX_ERROR_FAKE_FAILURE;
    component.fields.push_back(std::move(declaration));
    return AAX_SUCCESS;
}

// The option's meaning depends on the kind: the port type for a data-in port, the option bits for
// private data.
AAX_FieldDeclaration sized(AAX_FieldDeclaration::Kind kind, AAX_CFieldIndex field, uint32_t size, int32_t option) {
    AAX_FieldDeclaration d{kind, field};
    d.size = size;
    d.option = option;
    return d;
}

}  // namespace

AAX_Result AAX_IComponentDescriptor::AddAudioIn(AAX_CFieldIndex field) {
    return declare(*this, fails("AddAudioIn"), {AAX_FieldDeclaration::kAudioIn, field});
}

AAX_Result AAX_IComponentDescriptor::AddAudioOut(AAX_CFieldIndex field) {
    return declare(*this, fails("AddAudioOut"), {AAX_FieldDeclaration::kAudioOut, field});
}

AAX_Result AAX_IComponentDescriptor::AddAudioBufferLength(AAX_CFieldIndex field) {
    return declare(*this, fails("AddAudioBufferLength"), {AAX_FieldDeclaration::kBufferLength, field});
}

AAX_Result AAX_IComponentDescriptor::AddSideChainIn(AAX_CFieldIndex field) {
    return declare(*this, fails("AddSideChainIn"), {AAX_FieldDeclaration::kSideChainIn, field});
}

AAX_Result AAX_IComponentDescriptor::AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* ids, uint32_t count) {
    AAX_FieldDeclaration d{AAX_FieldDeclaration::kMeters, field};
    // Without ids the list stays empty, whatever the count says.
    if (ids) d.meterIds.assign(ids, ids + count);
    return declare(*this, fails("AddMeters"), std::move(d));
}

AAX_Result AAX_IComponentDescriptor::AddDataInPort(AAX_CFieldIndex field, uint32_t size, int32_t portType) {
    return declare(*this, fails("AddDataInPort"), sized(AAX_FieldDeclaration::kDataInPort, field, size, portType));
}

AAX_Result AAX_IComponentDescriptor::AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                                                 uint32_t mask) {
    AAX_FieldDeclaration d{AAX_FieldDeclaration::kMIDINode, field};
    d.option = type;
    d.name = name ? name : "";
    d.channelMask = mask;
    return declare(*this, fails("AddMIDINode"), std::move(d));
}

AAX_Result AAX_IComponentDescriptor::AddPrivateData(AAX_CFieldIndex field, uint32_t size, int32_t options) {
    return declare(*this, fails("AddPrivateData"), sized(AAX_FieldDeclaration::kPrivateData, field, size, options));
}

AAX_IPropertyMap* AAX_IComponentDescriptor::NewPropertyMap() {
    if (fails("NewPropertyMap")) return nullptr;
    propertyMaps.push_back(std::make_shared<AAX_IPropertyMap>());
    // The pointer stays valid while further maps are added, since the vector holds shared pointers
    // and not the maps themselves.
    return propertyMaps.back().get();
}

AAX_Result AAX_IComponentDescriptor::AddProcessProc_Native(AAX_CProcessProc process, AAX_IPropertyMap* properties,
                                                           void*, void*) {
    if (fails("AddProcessProc_Native")) return AAX_ERROR_FAKE_FAILURE;
    processProc = process;
    // The raw pointer is traced back to its shared owner, so that the properties live on with the
    // process procedure. A null pointer, or a map that this component did not create, matches
    // nothing and leaves processProperties as it was.
    for (const auto& map : propertyMaps)
        if (map.get() == properties) processProperties = map;
    return AAX_SUCCESS;
}

// With duplicate indices the first declaration wins. The result points into the fields vector, so
// adding another field or clearing the component may invalidate it.
const AAX_FieldDeclaration* AAX_IComponentDescriptor::findField(AAX_CFieldIndex field) const {
    for (const AAX_FieldDeclaration& d : fields)
        if (d.field == field) return &d;
    return nullptr;
}

AAX_IComponentDescriptor* AAX_IEffectDescriptor::NewComponentDescriptor() {
    if (fails("NewComponentDescriptor")) return nullptr;
    componentDescriptors.push_back(std::make_unique<AAX_IComponentDescriptor>());
    return componentDescriptors.back().get();
}

AAX_Result AAX_IEffectDescriptor::AddComponent(AAX_IComponentDescriptor* component) {
    if (fails("AddComponent") || !component) return AAX_ERROR_FAKE_FAILURE;
    // Fields are copied by value, so the caller may clear the component and reuse it for the next
    // one. Property maps are shared: they outlive that clearing, but a property added to one later
    // shows up here as well. The failing set is not carried over.
    AAX_IComponentDescriptor copy;
    copy.fields = component->fields;
    copy.propertyMaps = component->propertyMaps;
    copy.processProc = component->processProc;
    copy.processProperties = component->processProperties;
    components.push_back(std::move(copy));
    return AAX_SUCCESS;
}

AAX_Result AAX_IEffectDescriptor::AddName(const char* name) {
    if (fails("AddName")) return AAX_ERROR_FAKE_FAILURE;
    names.emplace_back(name ? name : "");
    return AAX_SUCCESS;
}

AAX_Result AAX_IEffectDescriptor::AddCategory(uint32_t category) {
    if (fails("AddCategory")) return AAX_ERROR_FAKE_FAILURE;
    categories.push_back(category);
    return AAX_SUCCESS;
}

AAX_Result AAX_IEffectDescriptor::AddProcPtr(AAX_CProcPtr procedure, AAX_EProcPtrID id) {
    if (fails("AddProcPtr")) return AAX_ERROR_FAKE_FAILURE;
    // One procedure per id; a later one replaces the earlier.
    procedures[id] = procedure;
    return AAX_SUCCESS;
}

AAX_IPropertyMap* AAX_IEffectDescriptor::NewPropertyMap() {
    if (fails("NewPropertyMap")) return nullptr;
    propertyMaps.push_back(std::make_unique<AAX_IPropertyMap>());
    return propertyMaps.back().get();
}

AAX_Result AAX_IEffectDescriptor::AddMeterDescription(AAX_CTypeID id, const char* name, AAX_IPropertyMap* properties) {
    if (fails("AddMeterDescription")) return AAX_ERROR_FAKE_FAILURE;
    AAX_MeterDescription meter{id, name ? name : ""};
    // The values are read now, so properties added to the map afterwards do not reach the meter.
    // One that is not set keeps its default of -1.
    if (properties) {
        properties->GetProperty(AAX_eProperty_Meter_Type, &meter.type);
        properties->GetProperty(AAX_eProperty_Meter_Orientation, &meter.orientation);
    }
    meters.push_back(std::move(meter));
    return AAX_SUCCESS;
}

AAX_IEffectDescriptor* AAX_ICollection::NewDescriptor() {
    if (fails("NewDescriptor")) return nullptr;
    descriptors.push_back(std::make_unique<AAX_IEffectDescriptor>());
    return descriptors.back().get();
}

AAX_Result AAX_ICollection::AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor) {
    if (fails("AddEffect")) return AAX_ERROR_FAKE_FAILURE;
    // Only the pointer is stored; a descriptor made by NewDescriptor remains owned by the
    // descriptors list.
    effects.emplace_back(effectId ? effectId : "", descriptor);
    return AAX_SUCCESS;
}

AAX_Result AAX_ICollection::SetManufacturerName(const char* name) {
    // The last name wins, whereas package names accumulate in call order.
    manufacturerName = name ? name : "";
    return AAX_SUCCESS;
}

AAX_Result AAX_ICollection::AddPackageName(const char* name) {
    packageNames.emplace_back(name ? name : "");
    return AAX_SUCCESS;
}

AAX_Result AAX_ICollection::SetPackageVersion(uint32_t version) {
    packageVersion = version;
    return AAX_SUCCESS;
}
