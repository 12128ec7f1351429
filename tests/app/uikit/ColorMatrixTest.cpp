/*
 * Checks the colour matrix as arithmetic first and then as data for a pixel program. The twenty
 * values form five rows of four: a row is an input channel, a column an output channel, and the
 * fifth row is the offset. Presets, composition and inversion are judged through transform() or
 * element by element with a small tolerance. Only the last test sets up an environment and follows
 * the values into the uniforms, where set() marks the matrix as changed and refresh() passes the
 * new values on.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "app/widgets/ColorMatrix.h"
#include "engine/ui/Program.h"
#include "support/TestEnv.h"

namespace {

using fw::ColorMatrix;
using Color = ColorMatrix::Color;

void expectNear(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-9);
    EXPECT_NEAR(got.g, want.g, 1e-9);
    EXPECT_NEAR(got.b, want.b, 1e-9);
    EXPECT_NEAR(got.a, want.a, 1e-9);
}

// The printed number is i + 1 because the matrix counts its elements from 1, as get() and set()
// do.
void expectNear(const ColorMatrix& got, const ColorMatrix& want) {
    for (std::size_t i = 0; i < ColorMatrix::kCount; ++i) {
        EXPECT_NEAR(got.values()[i], want.values()[i], 1e-9) << "element " << i + 1;
    }
}

// Only std::invalid_argument is caught, so an error of another type escapes and fails the test.
// The message is a std::string, which makes the comparison one of text and not of pointers.
template <class F>
void expectThrows(F&& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(e.what(), message);
    }
}

TEST(ColorMatrix, PresetsAtTheirNeutralValueAreTheIdentity) {
    const ColorMatrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(ColorMatrix(), identity);
    EXPECT_EQ(ColorMatrix({}), identity);
    // Neutral means 0 where the argument is an amount, as for sepia or brightness, and 1 where it
    // is a factor, as for saturation or contrast. These matrices are computed, so they are
    // compared with a tolerance, unlike the constructed ones above.
    for (const ColorMatrix& m :
         {ColorMatrix::polaroid(0), ColorMatrix::sepia(0), ColorMatrix::saturation(1),
          ColorMatrix::brightness(0), ColorMatrix::lightness(1), ColorMatrix::contrast(1),
          ColorMatrix::polaroid(0, false), ColorMatrix::brightness(0, false)}) {
        expectNear(m, identity);
    }
}

TEST(ColorMatrix, FiltersMapColoursAsTheirDefinitionsSay) {
    // With no saturation left, all three outputs become the same weighted grey, and pure red gives
    // its own weight, 0.2126. Alpha passes through unchanged.
    expectNear(ColorMatrix::saturation(0).transform({1, 0, 0, 1}), {0.2126, 0.2126, 0.2126, 1});
    // Premultiplied: the offset is scaled by the pixel's alpha; straight: added as it is.
    expectNear(ColorMatrix::brightness(0.1).transform({0, 0, 0, 0}), {0, 0, 0, 0});
    expectNear(ColorMatrix::brightness(0.1).transform({0, 0, 0, 1}), {0.1, 0.1, 0.1, 1});
    expectNear(ColorMatrix::brightness(0.1, false).transform({0, 0, 0, 0}), {0.1, 0.1, 0.1, 0});
    expectNear(ColorMatrix::brightness(0.1, false).transform({0, 0, 0, 1}), {0.1, 0.1, 0.1, 1});
    expectNear(ColorMatrix::contrast(0).transform({0.9, 0.2, 0, 1}), {0.5, 0.5, 0.5, 1});

    // Composition applies the first, then the second.
    const ColorMatrix scale = ColorMatrix::scale(2, 2, 2);
    const ColorMatrix shift = ColorMatrix::translation(0.1, 0, 0, 0, false);
    // Scaling first gives 0.3 * 2 + 0.1 = 0.7, while shifting first gives (0.3 + 0.1) * 2 = 0.8,
    // so swapping the arguments cannot go unnoticed.
    EXPECT_NEAR(ColorMatrix::compose(scale, shift).transform({0.3, 0, 0, 1}).r, 0.7, 1e-9);
    EXPECT_NEAR(ColorMatrix::compose(shift, scale).transform({0.3, 0, 0, 1}).r, 0.8, 1e-9);
}

TEST(ColorMatrix, TheInverseUndoesTheFilter) {
    // A matrix of zeros maps every colour to the same one and cannot be undone, so inv() returns
    // an empty optional.
    EXPECT_FALSE(ColorMatrix().clear().inv());
    expectNear(*ColorMatrix::scale(2, 4, 5, 1).inv(), ColorMatrix::scale(0.5, 0.25, 0.2, 1));
    for (const ColorMatrix& m :
         {ColorMatrix::polaroid(1, false), ColorMatrix::sepia(1),
          ColorMatrix::compose(ColorMatrix::rotateG(0.7), ColorMatrix::brightness(0.2, false))}) {
        // An assertion and not an expectation, because the next line dereferences the optional
        // that inv() returns.
        ASSERT_NE(m.det(), 0);
        expectNear(ColorMatrix::compose(m, *m.inv()), ColorMatrix());
    }
    EXPECT_NEAR(ColorMatrix::scale(2, 4, 5, 1).det(), 40, 1e-9);
}

TEST(ColorMatrix, ElementsByIndexNameAndRowAndTheirErrors) {
    ColorMatrix m;
    m.shader();  // clears the changed mark when the program can be made
    const bool marked = m.isChanged();
    m.set("m11", 1);  // the same value: no change
    EXPECT_EQ(m.isChanged(), marked);
    // The letter i asks for the index and m for the value. Row 5, column 4 gives (5 - 1) * 4 + 4 =
    // 20, and in the same way index 17 below is m51. Reading an unknown name or index gives
    // nullopt, whereas writing one throws.
    EXPECT_EQ(m.get("i54"), 20);
    EXPECT_EQ(m.get("m44"), 1);
    EXPECT_EQ(m.get("m61"), std::nullopt);
    EXPECT_EQ(m.get("x11"), std::nullopt);
    EXPECT_EQ(m.get(0), std::nullopt);
    EXPECT_EQ(m.get(21), std::nullopt);

    m.set(17, 0.25);
    EXPECT_EQ(m.get("m51"), 0.25);
    EXPECT_TRUE(m.isChanged());
    // The three-argument call returns the old value and stores the new one. Here row 4 counts from
    // 0 but column 1 counts from 1, so this is m51 again.
    EXPECT_EQ(m(4, 1, 0.5), 0.25);  // rows count from 0 in the call form
    EXPECT_EQ(m(4, 1), 0.5);

    // Kept to show that none of the refused calls below changes an element, including a reset with
    // one value too few.
    const ColorMatrix before = m;
    expectThrows([&] { m(5, 1); }, "Invalid Param");
    expectThrows([&] { m(0, 0); }, "Invalid Param");
    expectThrows([&] { m.set(21, 1); }, "Invalid key: 21");
    expectThrows([&] { m.set("i11", 1); }, "Invalid key: i11");
    expectThrows([&] { m.set("m15", 1); }, "Invalid key: m15");
    std::vector<double> nineteen(19, 0.0);
    expectThrows([&] { ColorMatrix{std::span<const double>(nineteen)}; }, "ColorMatrix Count: 19");
    expectThrows([&] { m.reset(nineteen); }, "ColorMatrix Count: 19");
    EXPECT_EQ(m, before);
}

TEST(ColorMatrix, ArithmeticIsElementByElement) {
    ColorMatrix a = ColorMatrix::scale(3, 1, 1, -1);
    ColorMatrix b = ColorMatrix::scale(2, 1, 1, 2);
    EXPECT_EQ((a + b).get("m11"), 5);
    EXPECT_EQ((a - b).get("m11"), 1);
    EXPECT_EQ((a * b).get("m11"), 6);
    EXPECT_EQ((a / b).get("m11"), 1.5);
    EXPECT_EQ((a % b).get("m11"), 1);
    // The remainder takes the sign of the divisor: floor(-0.5) is -1, so the result is -1 + 2 = 1,
    // where std::fmod would give -1.
    EXPECT_EQ((a % b).get("m44"), 1);  // -1 - floor(-1 / 2) * 2
    EXPECT_EQ(ColorMatrix::power(a, b).get("m11"), 9);
    EXPECT_EQ(ColorMatrix().lerp(a, b, 0.5).get("m11"), 2.5);

    const ColorMatrix holed = a / ColorMatrix().clear();  // 0 / 0 gives NaN elements
    const ColorMatrix& same = holed;
    // NaN is unequal to itself, so comparing the elements alone would make this false. An object
    // equals itself by identity, while a copy with the same NaN elements does not equal it.
    EXPECT_TRUE(holed == same);
    EXPECT_FALSE(holed == ColorMatrix(holed));
}

TEST(ColorMatrix, TheProgramStateCarriesTheMatrixAndIsMadeOnce) {
    fwtest::TestEnv env;
    // Only the writable folder is searched, so the shader file cannot be found, and removing the
    // cached program keeps one loaded earlier from hiding that.
    env.files().setSearchPaths({env.writable()});
    eng::ProgramCache::getInstance().removeProgram(ColorMatrix::kShaderFile);
    ColorMatrix m = ColorMatrix::polaroid(1);
    EXPECT_EQ(m.shader(), nullptr);  // no pixel program: nothing, and the next request retries

    env.files().setSearchPaths({"res/"});
    auto state = m.shader();
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(m.isChanged());
    EXPECT_EQ(m.shader(), state);
    const auto& linear = std::get<eng::Mat4>(*state->getUniform("m_linear"));
    const auto& offset = std::get<eng::Vec4>(*state->getUniform("v_offset"));
    // The uniform holds the matrix transposed: its first four numbers are what the inputs
    // contribute to red, m11, m21, m31 and m41. Hence [1] is m21, [4] is m12 and [3] is m41.
    EXPECT_FLOAT_EQ(linear[1], static_cast<float>(*m.get("m21")));  // row 1: output red
    EXPECT_FLOAT_EQ(linear[4], static_cast<float>(*m.get("m12")));  // row 2: output green
    EXPECT_FLOAT_EQ(offset[3], static_cast<float>(*m.get("m54")));
    ASSERT_NE(state->getColorMatrix(), nullptr);
    EXPECT_FLOAT_EQ((*state->getColorMatrix())[3], static_cast<float>(*m.get("m41")));

    m.set("m41", 0.5);
    EXPECT_TRUE(m.isChanged());
    // Writes the new value into the state that is already in use, so a sprite holding that state
    // needs no new one.
    m.refresh();
    EXPECT_FLOAT_EQ(std::get<eng::Mat4>(*state->getUniform("m_linear"))[3], 0.5f);
    EXPECT_NE(ColorMatrix(m).shader(), state);  // a copy makes its own
}

}  // namespace
