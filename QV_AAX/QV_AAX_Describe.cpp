/*
 * Describes every product in the plug-in definition table to the AAX host. The entry point walks
 * the table by index; each record becomes an effect with one algorithm component per supported
 * stem format, a factory for its parameters, a GUI factory and its meters. The same index selects
 * both the record and the factory, so the two must stay aligned. Component fields are declared
 * with the indices of the algorithm context, through which the process procedure later receives
 * its data. Failures of single steps are mostly reported to the host while the description
 * continues.
 */
#include "QV_AAX/QV_AAX_Describe.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "Platform/aax/AAX_HostServices.h"
#include "QV_AAX/QV_AAX_AlgorithmContext.h"
#include "QV_AAX/QV_AAX_EffectGUI_Cocoa.h"
#include "QV_AAX/QV_AAX_Parameters.h"
#include "QV_AAX/QV_AAX_StemFormats.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr const char* kSource = "QV_AAX/QV_AAX_Describe";

// A failed description step is reported to the host and the description goes on.
#define QV_AAX_REPORT_UNLESS(condition, text) \
    do {                                       \
        if (!(condition)) AAX_HostServices::Assert(kSource, __LINE__, text); \
    } while (0)

// Records up to the first free one (the VST2 side stops at id 0 as well).
const QV_PluginDefinition* definitionAt(unsigned index) {
    if (index >= unsigned(QV_PluginDefinitions::kMaxRecords)) return nullptr;
    const QV_PluginDefinition& record = QV_PluginDefinitions::table()[index];
    // A record without an id or a name also counts as the end, so callers that loop until null
    // never reach records placed after a gap.
    return record.pluginId != 0 && record.productName ? &record : nullptr;
}

// Which meter descriptions a product of a given width registers.
enum class When { kAlways, kCentre, kLfe, kSurround, kSide };

// The code holds exactly four characters plus the terminator, which is why shorter codes are
// padded with spaces before AAX_fourCC packs them.
struct MeterRow {
    const char code[5];
    const char* name;
    int32_t type;
    When when;
};

// Input and output rows depend on the product's width, while the gain-reduction rows are
// registered for any width.
const MeterRow kMeterRows[] = {
    {"MIn ", "Input", AAX_eMeterType_Input, When::kAlways},
    {"InL ", "LeftIn", AAX_eMeterType_Input, When::kAlways},
    {"InR ", "RightIn", AAX_eMeterType_Input, When::kAlways},
    {"InC ", "CenterIn", AAX_eMeterType_Input, When::kCentre},
    {"inLF", "LfeIn", AAX_eMeterType_Input, When::kLfe},
    {"inSl", "SurroundLeftIn", AAX_eMeterType_Input, When::kSurround},
    {"inSr", "SurroundRightIn", AAX_eMeterType_Input, When::kSurround},
    {"iSsl", "SurroundSideLeftIn", AAX_eMeterType_Input, When::kSide},
    {"iSsr", "SurroundSideRightIn", AAX_eMeterType_Input, When::kSide},
    {"MOut", "Output", AAX_eMeterType_Output, When::kAlways},
    {"OutL", "LeftOut", AAX_eMeterType_Output, When::kAlways},
    {"OutR", "RightOut", AAX_eMeterType_Output, When::kAlways},
    {"OutC", "CenterOut", AAX_eMeterType_Output, When::kCentre},
    {"OuLF", "LfeOut", AAX_eMeterType_Output, When::kLfe},
    {"OuSl", "SurroundLeftOut", AAX_eMeterType_Output, When::kSurround},
    {"OuSr", "SurroundRightOut", AAX_eMeterType_Output, When::kSurround},
    {"oSsl", "SurroundSideLeftOut", AAX_eMeterType_Output, When::kSide},
    {"oSsr", "SurroundSideRightOut", AAX_eMeterType_Output, When::kSide},
    {"GR  ", "GainReductionMono", AAX_eMeterType_CLGain, When::kAlways},
    {"GR L", "GainReductionLeft", AAX_eMeterType_CLGain, When::kAlways},
    {"GR R", "GainReductionRight", AAX_eMeterType_CLGain, When::kAlways},
    {"GR C", "GainReductionCenter", AAX_eMeterType_CLGain, When::kAlways},
    {"GRLF", "GainReductionLFE", AAX_eMeterType_CLGain, When::kAlways},
    {"GRSl", "GainReductionSurroundLeft", AAX_eMeterType_CLGain, When::kAlways},
    {"GRSr", "GainReductionSurroundRight", AAX_eMeterType_CLGain, When::kAlways},
    {"gSsl", "GainReductionSurroundSideLeft", AAX_eMeterType_CLGain, When::kAlways},
    {"gSsr", "GainReductionSurroundSideRight", AAX_eMeterType_CLGain, When::kAlways},
};

// Width is the product's largest channel count. Width 4 gets the surround pair without a centre, 5
// gets both, 6 adds the LFE, 7 has the side pair but no LFE, and 8 gets everything.
bool described(When when, int32_t width) {
    switch (when) {
        case When::kAlways: return true;
        case When::kCentre: return width == 3 || width >= 5;
        case When::kLfe: return width == 6 || width == 8;
        case When::kSurround: return width >= 4;
        case When::kSide: return width >= 7;
    }
    return false;
}

// Plug-in ids of earlier products that keep the narrow Native id rule for mono and stereo even when wide.
// None of them is part of this bundle.
constexpr uint32_t kNarrowIdProducts[] = {0};

// The zero entry only keeps the array from being empty and is skipped, so with the present list
// the answer is false for any id.
bool keepsNarrowIds(uint32_t pluginId) {
    for (uint32_t id : kNarrowIdProducts)
        if (id != 0 && id == pluginId) return true;
    return false;
}

// The host calls a factory without telling it which product it wants, so the index is built into
// the function as a template argument. Each instance looks up its own record when called and
// returns a newly allocated object to the caller.
template <int K>
void* createParameters() {
    QV_STD::printMessage("Create %d", K);
    const QV_PluginDefinition* definition = definitionAt(K);
    // Stands in when the record is absent, since the constructor needs a definition to refer to.
    // Being static, it outlives the objects built from it.
    static const QV_PluginDefinition kEmpty{};
    return new QV_AAX_Parameters(definition ? *definition : kEmpty);
}

// Expands the index sequence into one createParameters instance per index, in order, so entry K
// creates the parameters of record K.
template <int... K>
constexpr std::array<AAX_CProcPtr, sizeof...(K)> factories(std::integer_sequence<int, K...>) {
    return {createParameters<K>...};
}

constexpr auto kFactories = factories(std::make_integer_sequence<int, kQV_AAX_Factories>());

}  // namespace

// This list is written out by hand and must grow with kQV_AAX_Factories; entries left out at the
// end would be null pointers.
const AAX_CProcPtr CreateEffectParameters[kQV_AAX_Factories] = {
    kFactories[0], kFactories[1], kFactories[2],  kFactories[3],  kFactories[4],  kFactories[5],
    kFactories[6], kFactories[7], kFactories[8],  kFactories[9],  kFactories[10], kFactories[11],
    kFactories[12], kFactories[13], kFactories[14], kFactories[15],
};

// The host takes the answer as its AAX_CEffectGUI.
void* CreateEffectGUI() { return static_cast<AAX_CEffectGUI*>(new QV_AAX_EffectGUI_Cocoa); }

// Translates the product's own category number to the host's. Some numbers share a host category,
// such as 2 and 7, and an unknown number yields none.
uint32_t QV_AAX_category(int32_t processCategory) {
    switch (processCategory) {
        case 0: return AAX_ePlugInCategory_SWGenerators;
        case 1: return AAX_ePlugInCategory_Delay;
        case 2:
        case 7: return AAX_ePlugInCategory_Modulation;
        case 3: return AAX_ePlugInCategory_Reverb;
        case 4:
        case 8: return AAX_ePlugInCategory_Harmonic;
        case 5: return AAX_ePlugInCategory_EQ;
        case 6: return AAX_ePlugInCategory_Dynamics;
        default: return AAX_ePlugInCategory_None;
    }
}

// Gives each stem format of a product its own id. The host recognises a plug-in variant by this
// number, so changing the arithmetic would make existing sessions lose it.
uint32_t QV_AAX_nativeId(const QV_PluginDefinition& definition, int32_t stemFormat) {
    const uint32_t p = definition.pluginId;
    const uint32_t narrow = p + uint32_t(stemFormat) * 8u;
    const QV_AAX_StemLayout* layout = QV_AAX_StemFormats::find(stemFormat);
    // Products of at most two channels, and formats without a layout, use the narrow rule: the
    // format value times eight is added, which leaves the lowest three bits of the plug-in id as
    // they were.
    if (definition.channelsPerBusMax <= 2 || !layout) return narrow;
    if (keepsNarrowIds(p) && layout->channels <= 2) return narrow;
    const uint32_t s = uint32_t(layout->ordinal);
    // The ordinal must fit in a byte. For id 0x41424344 and ordinal 3, the flag gives 0x41424303
    // by replacing the low byte; without it the id moves up a byte, losing its top one, and gives
    // 0x42434403. Ids therefore have to differ in the bits that survive.
    return definition.nativeIdKeepsLowByte ? (p & 0xFFFFFF00u) | s : (p << 8) | s;
}

AAX_Result GetEffectDescriptions(AAX_ICollection* collection) {
    QV_STD::printMessage("GetEffectDescriptions()");
    AAX_Result result = AAX_SUCCESS;
    if (!collection) return AAX_ERROR_NULL_OBJECT;
    for (unsigned i = 0; const QV_PluginDefinition* definition = definitionAt(i); ++i) {
        AAX_IEffectDescriptor* descriptor = collection->NewDescriptor();
        // A null descriptor is caught inside this call and comes back as an error, so the record
        // is skipped and the next one is tried.
        result = DescribeEffect(descriptor, i);
        if (result != AAX_SUCCESS) continue;
        char effectId[64];
        // The fixed parts take 23 characters, so product names of up to 40 fit with the
        // terminator; a longer one would be cut off at the end.
        std::snprintf(effectId, sizeof effectId, "com.vost.%s.aax.effect.id", definition->productName);
        QV_STD::printMessage("%d - %s", int(i), effectId);
        collection->AddEffect(effectId, descriptor);
    }
    collection->SetManufacturerName("vost");
    collection->AddPackageName("Pindra3");
    collection->SetPackageVersion(1);
    QV_STD::printMessage("GetEffectDescriptions() Done!");
    return result;
}

// Only a missing component, definition or meter property map ends the description with an error; a
// component that cannot be added is reported and the remaining ones follow.
AAX_Result DescribeEffect(AAX_IEffectDescriptor* descriptor, unsigned index) {
    const QV_PluginDefinition* definition = definitionAt(index);
    AAX_IComponentDescriptor* component = descriptor ? descriptor->NewComponentDescriptor() : nullptr;
    if (!component || !definition) return AAX_ERROR_NULL_OBJECT;

    descriptor->AddName(definition->productName);
    QV_STD::printMessage("AAX processCategory %d", definition->processCategory);
    descriptor->AddCategory(QV_AAX_category(definition->processCategory));

    AAX_Result err = AAX_SUCCESS;
    // Layouts are numbered from 1 by rank, and a product gets those up to its channel maximum: 2
    // gives the first two, 6 the first six.
    for (int k = 1; k <= QV_AAX_StemFormats::kCount && definition->channelsPerBusMax >= k; ++k) {
        // One component descriptor serves all layouts, so it is emptied first; otherwise the
        // fields and properties of the previous format would still be in it.
        component->Clear();
        DescribeAlgorithmComponent(QV_AAX_StemFormats::layout(k).format, component, index);
        err = descriptor->AddComponent(component);
        QV_AAX_REPORT_UNLESS(err == AAX_SUCCESS, "err == AAX_SUCCESS");
    }

    // An index beyond the factory table falls back to the first factory, which builds the
    // parameters of record 0.
    AAX_CProcPtr factory = CreateEffectParameters[0];
    if (index >= unsigned(kQV_AAX_Factories))
        QV_STD::printMessage("AAX: Invalid indexInPlugDef %d", int(index));
    else
        factory = CreateEffectParameters[index];
    // The format takes a 32-bit value, so only the low half of the address is logged.
    QV_STD::printMessage("iProcPtr %X", unsigned(reinterpret_cast<uintptr_t>(factory) & 0xFFFFFFFFu));
    descriptor->AddProcPtr(factory, kAAX_ProcPtrID_Create_EffectParameters);

    QV_STD::printMessage("Describing QV_AAX_EffectGUI_...");
    QV_AAX_REPORT_UNLESS(err == AAX_SUCCESS, "err == AAX_SUCCESS");
    descriptor->AddProcPtr(CreateEffectGUI, kAAX_ProcPtrID_Create_EffectGUI);
    QV_AAX_REPORT_UNLESS(err == AAX_SUCCESS, "err == AAX_SUCCESS");

    // Meters belong to the effect as a whole, so they are registered once here, while each
    // component lists the ids it uses.
    for (const MeterRow& row : kMeterRows) {
        if (!described(row.when, definition->channelsPerBusMax)) continue;
        AAX_IPropertyMap* meter = descriptor->NewPropertyMap();
        if (!meter) return AAX_ERROR_NULL_OBJECT;
        meter->AddProperty(AAX_eProperty_Meter_Type, row.type);
        meter->AddProperty(AAX_eProperty_Meter_Orientation, 0);
        AAX_Result result = descriptor->AddMeterDescription(AAX_fourCC(row.code), row.name, meter);
        if (row.type == AAX_eMeterType_CLGain) QV_AAX_REPORT_UNLESS(result == AAX_SUCCESS, "result == AAX_SUCCESS");
    }
    return AAX_SUCCESS;
}

// Declares one stem format's fields, properties and process procedure. Each field index must match
// the member position in QV_AAX_AlgorithmContext, because the host fills that record by index.
void DescribeAlgorithmComponent(int32_t stemFormat, AAX_IComponentDescriptor* component, unsigned index) {
    using Field = QV_AAX_AlgorithmContext;
    const QV_PluginDefinition* definition = definitionAt(index);
    if (!component || !definition) return;
    // An unknown format is reported but not refused: the component is then described without
    // meters and with a null process procedure, hence the layout checks further down.
    const QV_AAX_StemLayout* layout = QV_AAX_StemFormats::find(stemFormat);
    QV_AAX_REPORT_UNLESS(layout,
                         "inStemFormat == AAX_eStemFormat_Mono || inStemFormat == AAX_eStemFormat_Stereo || "
                         "inStemFormat == AAX_eStemFormat_LCR || inStemFormat == AAX_eStemFormat_Quad || "
                         "inStemFormat == AAX_eStemFormat_5_0 || inStemFormat == AAX_eStemFormat_5_1 || "
                         "inStemFormat == AAX_eStemFormat_7_0_DTS || inStemFormat == AAX_eStemFormat_7_1_DTS");

    AAX_Result err = component->AddAudioIn(Field::kAudioIn);
    QV_AAX_REPORT_UNLESS(err == AAX_SUCCESS, "err == AAX_SUCCESS");
    err = component->AddAudioOut(Field::kAudioOut);
    QV_AAX_REPORT_UNLESS(err == AAX_SUCCESS, "err == AAX_SUCCESS");
    err = component->AddAudioBufferLength(Field::kBufferLength);
    QV_AAX_REPORT_UNLESS(err == AAX_SUCCESS, "err == AAX_SUCCESS");
    // The side-chain field and the side-chain property set below depend on the same mode and have
    // to be changed together.
    if (definition->sideChainMode == 2) {
        err = component->AddSideChainIn(Field::kSideChainChannel);
        QV_AAX_REPORT_UNLESS(err == AAX_SUCCESS, "err == AAX_SUCCESS");
    }

    // Input taps, output taps, then (when declared) the gain-reduction taps.
    AAX_CTypeID meters[3 * 8];
    // The array has room for three groups of eight channels, so a wider layout would need a larger
    // one. Stereo with gain reduction fills six entries: two inputs, two outputs, two reductions.
    uint32_t meterCount = 0;
    if (layout) {
        for (int32_t c = 0; c < layout->channels; ++c) meters[meterCount++] = layout->inputMeters[c];
        for (int32_t c = 0; c < layout->channels; ++c) meters[meterCount++] = layout->outputMeters[c];
        if (definition->gainReductionMeters)
            for (int32_t c = 0; c < layout->channels; ++c) meters[meterCount++] = layout->gainReductionMeters[c];
    }
    component->AddMeters(Field::kMeters, meters, meterCount);

    // The size must agree with the int32_t that the context's bypass member points to.
    component->AddDataInPort(Field::kBypass, sizeof(int32_t), 1);

    char name[128];
    std::snprintf(name, sizeof name, "%s MIDI In", definition->productName);
    // The mask has one bit for each of the 16 MIDI channels, so the node accepts them all.
    err = component->AddMIDINode(Field::kMidiIn, AAX_eMIDINodeType_LocalInput, name, 0xFFFF);
    QV_AAX_REPORT_UNLESS(err == 0, "err == 0");
    std::snprintf(name, sizeof name, "%s MIDI Out", definition->productName);
    err = component->AddMIDINode(Field::kMidiOut, AAX_eMIDINodeType_LocalOutput, name, 0xFFFF);
    QV_AAX_REPORT_UNLESS(err == 0, "err == 0");
    std::snprintf(name, sizeof name, "%s MIDI Transport", definition->productName);
    err = component->AddMIDINode(Field::kTransportNode, AAX_eMIDINodeType_Transport, name, 0xFFFF);
    QV_AAX_REPORT_UNLESS(err == 0, "err == 0");

    QV_STD::printMessage("outDesc.AddPrivateData");
    // Eight bytes hold one engine pointer, matching the context's audioMan member, which points at
    // this block.
    component->AddPrivateData(Field::kAudioMan, 8, 0);
    QV_STD::printMessage("/ outDesc.AddPrivateData");

    AAX_IPropertyMap* properties = component->NewPropertyMap();
    QV_AAX_REPORT_UNLESS(properties, "properties");
    // Without a property map the process procedure cannot be registered, so the component ends
    // here with only its fields declared.
    if (!properties) return;
    properties->AddProperty(AAX_eProperty_ManufacturerID, AAX_CPropertyValue(AAX_fourCC("KRfX")));
    properties->AddProperty(AAX_eProperty_ProductID, AAX_CPropertyValue(AAX_fourCC("T3PA")));
    // Input and output use the same format, so no component changes the channel count.
    properties->AddProperty(AAX_eProperty_InputStemFormat, stemFormat);
    properties->AddProperty(AAX_eProperty_OutputStemFormat, stemFormat);
    properties->AddProperty(AAX_eProperty_Flag60, 1);
    if (definition->sideChainMode == 2) properties->AddProperty(AAX_eProperty_SupportsSideChainInput, 1);

    const uint32_t nativeId = QV_AAX_nativeId(*definition, stemFormat);
    QV_STD::printMessage("aax NativeID %d", int32_t(nativeId));
    properties->AddProperty(AAX_eProperty_PlugInID_Native, AAX_CPropertyValue(nativeId));

    // The properties are complete before this call because they are handed over together with the
    // procedure they describe.
    err = component->AddProcessProc_Native(layout ? layout->process : nullptr, properties, nullptr, nullptr);
    QV_AAX_REPORT_UNLESS(err == AAX_SUCCESS, "err == AAX_SUCCESS");
}
