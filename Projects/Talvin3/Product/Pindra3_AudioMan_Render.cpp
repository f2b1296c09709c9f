// The product's host block: the oscillator and the multi-segment envelope take up curve edits once per block,
// before any event of the block reaches a voice, so that every voice of the block plays the same curves.
//
// Audio thread.

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "Projects/Talvin3/Envelopes/Talvin3_MSEG.h"
#include "Projects/Talvin3/Oscillator/Talvin3_Oscillator.h"

void Pindra3_AudioMan::render() {
    startAudioBlock();
    if (oscillator) oscillator->preProcess(processBlock);
    if (multiSegmentEnvelope) multiSegmentEnvelope->updateCurves();
    QV_AudioMan::render();
}
