// Any thread may format values; the first use of the shared lists may come from two threads at once.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "VoxarumFrame/Midi/QV_MidiControllerNames.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

// The threads start without waiting for each other, so their first uses of the lists can overlap,
// and each must still end with the same text. The two lists count differently: index 10 of the
// names is CC 11, index 9 of the options is CC 9.
TEST(ValueTextThreads, FirstUseAndFormattingFromManyThreads) {
    constexpr int kThreads = 4;
    // Sized up front so that each thread writes only its own element; the joins before the reads
    // make a lock unnecessary.
    std::vector<std::string> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen] {
            QV_ParameterInfo record = QV_ParameterInfo::make("Note", "Note", 0, 9, 0, 127, 60);
            std::string text;
            for (int i = 0; i < 200; ++i)
                text = QV_ValueToString::valueToString(nullptr, &record, QV_ValueVariant::fromInt(61), 0).format();
            seen[t] = text + "|" + QV_MidiControllerNames::get()[10].name + "|" + kQV_MidiControllerOptions()[9].data();
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& text : seen) EXPECT_EQ(text, "C#4|CC 11 Expression|CC 9 ");
}
