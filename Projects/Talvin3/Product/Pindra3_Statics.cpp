/*
 * Registers the product's plug-in definition and modulation menu while the binary loads. The
 * initialiser of registeredAtLoad calls registerOnce(), whose local static runs registerNow() on
 * the first call and hands back the stored result afterwards.
 */
#include "Projects/Talvin3/Product/Pindra3_Statics.h"

#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"

namespace {

// The definition takes this as a bare pointer without a count, so the closing nullptr marks the
// end.
const char* const kKeywords[] = {"instrument", "synthesizer", "wavetable", "wireless", "modular", "vegan", nullptr};

}  // namespace

QV_PluginDefinition Pindra3_Statics::definition() {
    QV_PluginDefinition d;
    d.isEffect = 0;
    d.pluginId = QV_fourCC("T3PA");
    d.typeValue = 2;
    d.productName = "Pindra3";
    d.manufacturerCode = QV_fourCC("KRfX");
    d.makerName = "vost";
    d.channelA = 0;
    d.channelB = 2;
    d.channelC = 2;
    d.channelD = 1;
    d.editorWidth = 1200;
    d.editorHeight = 600;
    d.version = 0x30000;
    d.processCategory = 0;
    d.channelsPerBusMax = 2;
    // Neutral texts: the product ships no addresses of its own.
    d.slogan = "Wavetable synthesizer";
    d.webPage = "";
    d.extraText = "";
    d.supportPage = "";
    d.keywords = kKeywords;
    return d;
}

namespace {

// The source numbers are those the module graph yields at engage; -1 is a separator.
const std::vector<QV_NamedEntryRegistry::Item>& modulationMenu() {
    // Built on the first call, so the list is ready even when that call comes during static
    // initialisation.
    static const std::vector<QV_NamedEntryRegistry::Item> items = {
        {0, "None"},       {-1, "-"},         {15, "Envelope"},    {17, "LFO 1"},      {18, "LFO 2"},
        {19, "MSEG"},      {16, "Mod Noise"}, {-1, "-"},           {3, "Control A"},   {4, "Control B"},
        {5, "Control C"},  {6, "Control D"},  {7, "Gate"},         {10, "Key Follow"}, {1, "Mod Wheel"},
        {2, "Pitch Wheel"}, {9, "Pressure"},  {8, "Velocity"},     {-1, "-"},          {12, "Alternate"},
        {14, "Constant"},  {13, "Random"},
    };
    return items;
}

bool registerNow() {
    // This bundle holds one product: record 0 is ours, the rest stay cleared.
    QV_PluginDefinitions::clear();
    // Must follow the clear, which would otherwise remove the record just added.
    QV_PluginDefinitions::add(Pindra3_Statics::definition());
    QV_NamedEntryRegistry::add("ModulationMenu", modulationMenu());
    return true;
}

const bool registeredAtLoad = Pindra3_Statics::registerOnce();

}  // namespace

bool Pindra3_Statics::registerOnce() {
    // A second run would clear the definitions again; the static makes later calls return without
    // touching them.
    static const bool done = registerNow();
    return done;
}
