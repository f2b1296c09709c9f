// Every benchmark program runs on a temporary product root: engines engaged here read and write no preference,
// MIDI-assignment or preset file of the user's.
#include "TemporaryProductRoot.h"

namespace {
const TemporaryProductRoot gBenchProductRoot;
}  // namespace
