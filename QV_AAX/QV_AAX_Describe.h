#pragma once
// What the AAX host learns when it scans the plug-in: one effect per plug-in definition record, each with one
// algorithm component per stem format up to the definition's widest bus, and the factories of the
// effect-parameters object and the editor.

#include <cstdint>

#include "Platform/aax/AAX_Description.h"
#include "Platform/aax/AAX_Types.h"

struct QV_PluginDefinition;

// The plug-in's description entry; the result of the last DescribeEffect.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);
// 0, or AAX_ERROR_NULL_OBJECT when the host gives no component descriptor or property map.
AAX_Result DescribeEffect(AAX_IEffectDescriptor* descriptor, unsigned index);
void DescribeAlgorithmComponent(int32_t stemFormat, AAX_IComponentDescriptor* component, unsigned index);

// The host category of a definition's process category.
uint32_t QV_AAX_category(int32_t processCategory);
// The Native plug-in id of one component.
uint32_t QV_AAX_nativeId(const QV_PluginDefinition& definition, int32_t stemFormat);

inline constexpr int kQV_AAX_Factories = 16;
// Factory k creates the effect-parameters object of definition record k; the host owns the object.
extern const AAX_CProcPtr CreateEffectParameters[kQV_AAX_Factories];
// The editor factory: a new QV_AAX_EffectGUI_Cocoa as an AAX_CEffectGUI pointer; the host owns it.
void* CreateEffectGUI();
