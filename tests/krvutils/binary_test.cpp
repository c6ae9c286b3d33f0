/*
 * Checks that Binary keeps raw bytes, answers 0 for any index outside them, and turns each byte
 * into a float by dividing by 256, so 128 gives 0.5 and 255 gives 0.99609375.
 */
#include <gtest/gtest.h>

#include <memory>

#include "krvutils/Binary.h"

namespace {

TEST(Binary, BytesAndScaledFloats) {
    Binary b({0, 128, 255});
    EXPECT_EQ(b.size(), 3);
    EXPECT_EQ(b.getData(2), 255);
    EXPECT_EQ(b.getData(3), 0) << "outside the data";
    EXPECT_EQ(b.getData(-1), 0);

    float* all = b.getFloatData();
    EXPECT_EQ(all[0], 0.0f);
    EXPECT_EQ(all[1], 0.5f);
    EXPECT_EQ(all[2], 0.99609375f);
    EXPECT_EQ(b.getFloatData(), all) << "built once and kept";

    std::unique_ptr<float[]> part(b.getFloatData(1, 4));
    EXPECT_EQ(part[0], 0.5f);
    EXPECT_EQ(part[1], 0.99609375f);
    EXPECT_EQ(part[2], 0.0f) << "past the end reads as zero";
    EXPECT_EQ(part[3], 0.0f);

    EXPECT_EQ(b.getString(0, 3), "");
    EXPECT_EQ(b.toString(), "Binary { size = 3 }\n");
}

TEST(Binary, Empty) {
    Binary b({});
    EXPECT_EQ(b.size(), 0);
    EXPECT_NE(b.getFloatData(), nullptr);
    // A negative count still yields a non-null array that the caller owns and frees.
    std::unique_ptr<float[]> none(b.getFloatData(0, -5));
    EXPECT_NE(none.get(), nullptr);
}

}  // namespace
