// Controller assignments written from a controller layout: pages of eight slots, section names on the first
// slot of each section, empty slots as empty maps.
#include <gtest/gtest.h>

#include <sstream>

#include "VoxarumFrame/PresetFiles/NKS_File.h"
#include "VoxarumFrame/Midi/QV_ControllerLayout.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace NKSControllerAssignmentsTests {

TEST(NKSControllerAssignments, LayoutBecomesPagesOfEightSlots) {
    QV_ParameterInfo cutoff, drive;
    // The ids in the expected output come from publishedIndex, so 12 and 3 must turn up there
    // unchanged.
    cutoff.publishedIndex = 12;
    drive.publishedIndex = 3;
    QV_ControllerLayoutPageSection filter("Filter");
    // The middle entry carries no parameter. It still uses up a slot and is written as {}, which
    // keeps Drive in the third position instead of moving it up to the second.
    filter.getParameters() = {QV_ControllerLayoutParameter("Cutoff", &cutoff), QV_ControllerLayoutParameter(),
                              QV_ControllerLayoutParameter("Drive", &drive)};
    QV_ControllerLayoutPage page("Main");
    // A section without parameters takes no slot. Filter fills three, so five empty maps follow to
    // bring the page to eight.
    page.getSections() = {filter, QV_ControllerLayoutPageSection("Empty")};

    ControllerAssignmentChunk chunk;
    chunk.createFromLayout({page});
    std::ostringstream stream;
    chunk.write(stream);
    const std::string bytes = stream.str();
    // Unpacking and streaming the object as text compares the content, not the msgpack encoding
    // chosen for it.
    msgpack::object_handle handle = msgpack::unpack(bytes.data(), bytes.size());
    std::ostringstream shown;
    shown << handle.get();
    EXPECT_EQ(shown.str(),
              "{\"ni8\":[[{\"id\":12,\"name\":\"Cutoff\",\"section\":\"Filter\"},{},{\"id\":3,\"name\":\"Drive\"},"
              "{},{},{},{},{}]]}");

    // Without pages the ni8 key is still written, with an empty array as its value.
    ControllerAssignmentChunk empty;
    empty.createFromLayout({});
    std::ostringstream nothing;
    empty.write(nothing);
    msgpack::object_handle none = msgpack::unpack(nothing.str().data(), nothing.str().size());
    std::ostringstream noneShown;
    noneShown << none.get();
    EXPECT_EQ(noneShown.str(), "{\"ni8\":[]}");
}

}  // namespace NKSControllerAssignmentsTests
