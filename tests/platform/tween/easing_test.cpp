#include <gtest/gtest.h>

#include "platform/tween/easing.h"

namespace pf::tween {
namespace {

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(std::string(ease_name(e)));
        EXPECT_EQ(ease(e, 0.0f), 0.0f);
        EXPECT_EQ(ease(e, 1.0f), 1.0f);
        EXPECT_EQ(ease(e, -3.0f), 0.0f);  // clamped
        EXPECT_EQ(ease(e, 7.0f), 1.0f);
        EXPECT_EQ(ease(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
        // Continuous near both ends: no jump onto the exact end values.
        EXPECT_NEAR(ease(e, 1e-4f), 0.0f, 2e-3f);
        EXPECT_NEAR(ease(e, 1.0f - 1e-4f), 1.0f, 2e-3f);
        EXPECT_EQ(ease_from_name(ease_name(e)), e);
    }
    EXPECT_FALSE(ease_from_name("quadratic"));
}

TEST(Easing, CurvesHaveTheirShapes) {
    struct Point {
        Ease e;
        float t, value;
    };
    const Point points[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::QuadIn, 0.5f, 0.25f},
        {Ease::QuadOut, 0.5f, 0.75f},       {Ease::CubicIn, 0.5f, 0.125f},
        {Ease::CubicOut, 0.5f, 0.875f},     {Ease::QuadInOut, 0.25f, 0.125f},
        {Ease::CubicInOut, 0.75f, 0.9375f}, {Ease::BounceOut, 1 / 2.75f, 1.0f},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(std::string(ease_name(p.e)));
        EXPECT_NEAR(ease(p.e, p.t), p.value, 1e-5f);
    }
    // In-out curves pass the middle at one half.
    for (Ease e : {Ease::QuadInOut, Ease::CubicInOut, Ease::BackInOut, Ease::ElasticInOut,
                   Ease::BounceInOut})
        EXPECT_NEAR(ease(e, 0.5f), 0.5f, 1e-5f) << ease_name(e);
    // Back dips below the start; elastic and back-out overshoot the end.
    EXPECT_LT(ease(Ease::BackIn, 0.2f), 0.0f);
    EXPECT_GT(ease(Ease::BackOut, 0.8f), 1.0f);
    EXPECT_GT(ease(Ease::ElasticOut, 0.1f), 1.0f);
    // Bounce stays within [0, 1].
    for (int i = 0; i <= 100; ++i) {
        const float v = ease(Ease::BounceOut, i / 100.0f);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f + 1e-6f);
    }
}

}  // namespace
}  // namespace pf::tween
