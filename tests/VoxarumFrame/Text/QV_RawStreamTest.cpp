/*
 * Checks that integers and floats are written as raw four-byte values, lowest byte first, and read
 * back unchanged.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "VoxarumFrame/Text/QV_RawStream.h"

namespace QV_RawStreamTests {

TEST(QV_RawStream, FourLittleEndianBytesPerValue) {
    QV_RawStream::MeasuringStream out;
    QV_RawStream::write(out, int32_t{999});
    QV_RawStream::write(out, uint32_t{0xA1B2C3D4});
    QV_RawStream::write(out, 1.0f);
    EXPECT_EQ(QV_RawStream::measuredSize(out), 12);
    // The length is given because the bytes contain zeros, which would end a C string. 999 is
    // 0x3E7, hence e7 03 00 00.
    EXPECT_EQ(out.str(), std::string("\xe7\x03\x00\x00\xd4\xc3\xb2\xa1\x00\x00\x80\x3f", 12));

    std::istringstream in(out.str());
    int32_t i = 0;
    uint32_t u = 0;
    float f = 0.0f;
    QV_RawStream::read(in, i);
    QV_RawStream::read(in, u);
    QV_RawStream::read(in, f);
    EXPECT_TRUE(in);
    EXPECT_EQ(i, 999);
    EXPECT_EQ(u, 0xA1B2C3D4u);
    EXPECT_EQ(f, 1.0f);
    // All 12 bytes are used up, so a fourth read must fail.
    EXPECT_FALSE(QV_RawStream::read(in, i));
}

}  // namespace QV_RawStreamTests
