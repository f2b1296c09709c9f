// The description the host reads when it scans the bundle.
#include <algorithm>

#include "AAXFixture.h"
#include "QV_AAX/QV_AAX_AlgorithmContext.h"
#include "QV_AAX/QV_AAX_StemFormats.h"
#include "support/LogCapture.h"

namespace {

using Field = QV_AAX_AlgorithmContext;

// Packs each four-character code with its first character in the top byte: "MIn " becomes
// 0x4D496E20. Going through uint8_t first keeps a negative char from spreading its sign over the
// upper bytes. Codes need four characters, so short names are padded with spaces.
std::vector<AAX_CTypeID> ids(std::initializer_list<const char*> codes) {
    std::vector<AAX_CTypeID> list;
    for (const char* c : codes)
        list.push_back(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
                       uint32_t(uint8_t(c[3])));
    return list;
}

// Returns -12345 when the component has no property map or the property was never set, so a test
// can tell "absent" from a real value such as 0.
AAX_CPropertyValue property(const AAX_IComponentDescriptor& component, int32_t id) {
    AAX_CPropertyValue value = -12345;
    if (component.processProperties) component.processProperties->GetProperty(id, &value);
    return value;
}

class AAXDescribe : public AAXFixture {};

TEST_F(AAXDescribe, ProductIsOneGeneratorWithMonoAndStereoComponents) {
    LogCapture log;
    AAX_ICollection collection;
    EXPECT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);

    // The indexing below needs this entry, so a wrong count ends the test here.
    ASSERT_EQ(collection.effects.size(), 1u);
    EXPECT_EQ(collection.effects[0].first, "com.vost.Pindra3.aax.effect.id");
    EXPECT_EQ(collection.manufacturerName, "vost");
    EXPECT_EQ(collection.packageNames, std::vector<std::string>{"Pindra3"});
    EXPECT_EQ(collection.packageVersion, 1u);
    EXPECT_TRUE(log.contains("0 - com.vost.Pindra3.aax.effect.id"));
    EXPECT_TRUE(log.contains("GetEffectDescriptions() Done!"));

    const AAX_IEffectDescriptor& effect = *collection.effects[0].second;
    EXPECT_EQ(effect.names, std::vector<std::string>{"Pindra3"});
    EXPECT_EQ(effect.categories, std::vector<uint32_t>{0x800});
    EXPECT_EQ(effect.procedures.at(kAAX_ProcPtrID_Create_EffectParameters), CreateEffectParameters[0]);
    EXPECT_EQ(effect.procedures.count(kAAX_ProcPtrID_Create_EffectGUI), 1u);

    ASSERT_EQ(effect.components.size(), 2u);
    const AAX_IComponentDescriptor& mono = effect.components[0];
    const AAX_IComponentDescriptor& stereo = effect.components[1];
    EXPECT_EQ(uint32_t(property(mono, AAX_eProperty_PlugInID_Native)), 0x54335049u);
    EXPECT_EQ(uint32_t(property(stereo, AAX_eProperty_PlugInID_Native)), 0x543B5051u);
    // One meter per channel, inputs before outputs: two for mono and four for stereo. This
    // product's components add no gain-reduction ids.
    EXPECT_EQ(mono.findField(Field::kMeters)->meterIds, ids({"MIn ", "MOut"}));
    EXPECT_EQ(stereo.findField(Field::kMeters)->meterIds, ids({"InL ", "InR ", "OutL", "OutR"}));
    EXPECT_EQ(mono.processProc, &AlgorithmProcess_Mono);
    EXPECT_EQ(stereo.processProc, &AlgorithmProcess_Stereo);

    for (const AAX_IComponentDescriptor* c : {&mono, &stereo}) {
        EXPECT_EQ(property(*c, AAX_eProperty_ManufacturerID), AAX_CPropertyValue(AAX_fourCC("KRfX")));
        EXPECT_EQ(property(*c, AAX_eProperty_ProductID), AAX_CPropertyValue(AAX_fourCC("T3PA")));
        EXPECT_EQ(property(*c, AAX_eProperty_Flag60), 1);
        // The marker value means the property was never declared, which differs from declaring it
        // as 0. The missing side-chain field on the next line has to agree with it.
        EXPECT_EQ(property(*c, AAX_eProperty_SupportsSideChainInput), -12345);
        EXPECT_EQ(c->findField(Field::kSideChainChannel), nullptr);
        const AAX_FieldDeclaration* bypass = c->findField(Field::kBypass);
        ASSERT_NE(bypass, nullptr);
        EXPECT_EQ(bypass->size, 4u);
        EXPECT_EQ(bypass->option, 1);
        EXPECT_EQ(c->findField(Field::kAudioMan)->size, 8u);
        EXPECT_EQ(c->findField(Field::kMidiIn)->name, "Pindra3 MIDI In");
        EXPECT_EQ(c->findField(Field::kMidiOut)->name, "Pindra3 MIDI Out");
        EXPECT_EQ(c->findField(Field::kTransportNode)->name, "Pindra3 MIDI Transport");
        EXPECT_EQ(c->findField(Field::kTransportNode)->channelMask, 0xFFFFu);
    }
    EXPECT_EQ(property(mono, AAX_eProperty_InputStemFormat), AAX_eStemFormat_Mono);
    EXPECT_EQ(property(stereo, AAX_eProperty_OutputStemFormat), AAX_eStemFormat_Stereo);

    // Gain-reduction meters are told apart by type and only counted; the rest are compared by name
    // and order. The effect declares the meters for both layouts, 6 + 9 = 15 in all.
    std::vector<std::string> names;
    int gainReduction = 0;
    for (const AAX_MeterDescription& m : effect.meters) {
        EXPECT_EQ(m.orientation, 0);
        if (m.type == AAX_eMeterType_CLGain) ++gainReduction;
        else names.push_back(m.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Input", "LeftIn", "RightIn", "Output", "LeftOut", "RightOut"}));
    EXPECT_EQ(gainReduction, 9);
    // Scanning the real product must raise no assertion. Taking the list also empties it, as the
    // later counts of 4 and then 2 rely on.
    EXPECT_TRUE(AAX_HostServices::TakeAssertions().empty());
}

TEST_F(AAXDescribe, WideSideChainDefinitionDescribesEveryStemFormat) {
    // Starts from the real product's definition and changes just the fields that matter here, so
    // the rest stays valid.
    QV_PluginDefinition wide = Pindra3_Statics::definition();
    wide.pluginId = QV_fourCC("WdFx");
    wide.productName = "Wide";
    wide.processCategory = 6;
    wide.channelsPerBusMax = 8;
    wide.sideChainMode = 2;
    wide.gainReductionMeters = true;
    // The registry is emptied first so that the wide definition becomes record 0 and the only
    // effect described.
    QV_PluginDefinitions::clear();
    QV_PluginDefinitions::add(wide);

    AAX_ICollection collection;
    EXPECT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
    ASSERT_EQ(collection.effects.size(), 1u);
    const AAX_IEffectDescriptor& effect = *collection.effects[0].second;
    EXPECT_EQ(effect.categories, std::vector<uint32_t>{0x2});
    ASSERT_EQ(effect.components.size(), 8u);
    // Expected stem-format ordinals for one to eight channels. They aren't consecutive, so the
    // native id can't be worked out from the channel count alone.
    const uint32_t ordinals[] = {0, 1, 2, 4, 5, 6, 11, 12};
    for (int k = 1; k <= 8; ++k) {
        const AAX_IComponentDescriptor& c = effect.components[size_t(k - 1)];
        SCOPED_TRACE(k);
        EXPECT_EQ(property(c, AAX_eProperty_InputStemFormat), QV_AAX_StemFormats::layout(k).format);
        EXPECT_EQ(property(c, AAX_eProperty_SupportsSideChainInput), 1);
        EXPECT_NE(c.findField(Field::kSideChainChannel), nullptr);
        // Shifting the plug-in id left by 8 drops its top byte and frees the low byte for the
        // ordinal. For six channels, k is 6 and ordinals[5] puts 6 there.
        EXPECT_EQ(uint32_t(property(c, AAX_eProperty_PlugInID_Native)), (QV_fourCC("WdFx") << 8) | ordinals[k - 1]);
        // Each channel has an input, an output and a gain-reduction meter, so six channels give 18
        // ids.
        EXPECT_EQ(c.findField(Field::kMeters)->meterIds.size(), size_t(3 * k));
    }
    // Component 5 has six channels, and index 17 is the last of its 18 ids, which lies in the
    // gain-reduction group.
    EXPECT_EQ(effect.components[5].findField(Field::kMeters)->meterIds[17], ids({"GRLF"})[0]);
    EXPECT_EQ(effect.meters.size(), 27u);

    // With this flag the id isn't shifted: its upper three bytes stay where they are and only the
    // low byte is replaced by the ordinal. The definition is passed straight to the function, so
    // the registry plays no part.
    wide.nativeIdKeepsLowByte = true;
    EXPECT_EQ(QV_AAX_nativeId(wide, AAX_eStemFormat_5_1), (QV_fourCC("WdFx") & 0xFFFFFF00u) | 6u);
}

TEST_F(AAXDescribe, CategoriesByProcessCategory) {
    // Several process categories share a host category: 2 and 7 give 0x20, 4 and 8 give 0x40.
    // Values outside the known range, here 9 and -1, give 0 rather than an error.
    const std::pair<int32_t, uint32_t> table[] = {{0, 0x800}, {1, 0x10}, {2, 0x20}, {7, 0x20}, {3, 0x8},
                                                  {4, 0x40},  {8, 0x40}, {5, 0x1},  {6, 0x2},  {9, 0},   {-1, 0}};
    for (auto [category, expected] : table) EXPECT_EQ(QV_AAX_category(category), expected) << category;
}

TEST_F(AAXDescribe, FailuresAreReportedAndDescriptionGoesOn) {
    // No property map on the effect: the effect is not added and the failure is the result.
    struct NoMaps : AAX_ICollection {
        // Builds a normal descriptor through the base class and then makes one call on it fail, so
        // everything else behaves as usual.
        AAX_IEffectDescriptor* NewDescriptor() override {
            AAX_IEffectDescriptor* d = AAX_ICollection::NewDescriptor();
            d->failing = {"NewPropertyMap"};
            return d;
        }
    } noMaps;
    EXPECT_EQ(GetEffectDescriptions(&noMaps), AAX_ERROR_NULL_OBJECT);
    EXPECT_TRUE(noMaps.effects.empty());
    // The collection's own details are still filled in after the effect failed.
    EXPECT_EQ(noMaps.manufacturerName, "vost");

    // A failing component add and a missing component property map are reported with the source.
    AAX_IEffectDescriptor descriptor;
    // Failing adds are reported through the host's assertions, yet the call below still returns
    // success: one bad component doesn't end the description.
    descriptor.failing = {"AddComponent"};
    EXPECT_EQ(DescribeEffect(&descriptor, 0), AAX_SUCCESS);
    auto reports = AAX_HostServices::TakeAssertions();
    ASSERT_EQ(reports.size(), 4u);  // two adds, then the pair around the editor factory
    for (const auto& r : reports) {
        EXPECT_EQ(r.source, "QV_AAX/QV_AAX_Describe");
        EXPECT_EQ(r.condition, "err == AAX_SUCCESS");
    }

    AAX_IComponentDescriptor component;
    component.failing = {"NewPropertyMap"};
    // This stem format is none of the accepted ones, so two separate reports are expected: first
    // the format check, then the null property map. The second ends the work before a process
    // function is registered.
    DescribeAlgorithmComponent(0x30003, &component, 0);
    reports = AAX_HostServices::TakeAssertions();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].condition.find("inStemFormat == AAX_eStemFormat_Mono ||"), std::string::npos);
    EXPECT_EQ(reports[1].condition, "properties");
    EXPECT_EQ(component.processProc, nullptr);

    // A null descriptor and an index without a record give the same error code.
    EXPECT_EQ(DescribeEffect(nullptr, 0), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(DescribeEffect(&descriptor, 16), AAX_ERROR_NULL_OBJECT);  // no record 16 yet

    // Only sixteen factories: a later record falls back to the first.
    for (uint32_t i = 1; i <= 16; ++i) {
        QV_PluginDefinition filler = Pindra3_Statics::definition();
        filler.pluginId = QV_fourCC("Fi00") + i;
        ASSERT_TRUE(QV_PluginDefinitions::add(filler));
    }
    LogCapture log;
    AAX_IEffectDescriptor late;
    EXPECT_EQ(DescribeEffect(&late, 16), AAX_SUCCESS);
    EXPECT_TRUE(log.contains("AAX: Invalid indexInPlugDef 16"));
    // The call succeeds even so: the effect gets factory 0 and the log line is the only sign of
    // the fallback.
    EXPECT_EQ(late.procedures.at(kAAX_ProcPtrID_Create_EffectParameters), CreateEffectParameters[0]);
}

}  // namespace
