#pragma once
// What the product registers once per process: its plug-in definition and its modulation-source menu.

#include "VoxarumFrame/Product/QV_PluginDefinition.h"

namespace Pindra3_Statics {
// The product's plug-in definition record.
QV_PluginDefinition definition();
// Idempotent; the product's audio manager calls it so the registrations are linked in and done before use.
bool registerOnce();
}  // namespace Pindra3_Statics
