// Colour filters: a linear map of the four colour channels plus an offset, with preset filters
// and a GPU program state that applies the matrix to every pixel of a sprite.
//
// A matrix is 20 numbers in 5 rows of 4, row by row. Rows 1 to 4 belong to the input channels
// red, green, blue and alpha, row 5 is the offset; columns 1 to 4 are the output channels. The
// element in row R and column C has the flat index (R - 1) * 4 + C, from 1 to 20. A colour
// (r, g, b, a), components nominally 0 to 1, maps to
//   r' = r*m11 + g*m21 + b*m31 + a*m41 + m51   (and so on for g', b', a'), never clamped.
//
// Errors of use (a wrong count of values, a bad index or name) throw std::invalid_argument and
// leave the matrix unchanged.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace eng {
class ProgramState;
}

namespace fw {

// What input red, green and blue add to output red, green and blue, the offsets and the alpha
// factor of the general colour matrix.
struct ColorCoefficients {
    double rr = 1, rg = 0, rb = 0;
    double gr = 0, gg = 1, gb = 0;
    double br = 0, bg = 0, bb = 1;
    double tr = 0, tg = 0, tb = 0;
    double aa = 1;
};

class ColorMatrix {
  public:
    static constexpr std::size_t kCount = 20;
    static constexpr const char* kShaderFile = "shaders/colormat.glsl";
    using Values = std::array<double, kCount>;

    struct Color {
        double r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Color&) const = default;
    };
    using Coefficients = ColorCoefficients;

    // The identity.
    ColorMatrix();
    // No values: the identity; exactly 20: those numbers in flat order; any other count
    // throws "ColorMatrix Count: <count>".
    explicit ColorMatrix(std::span<const double> values);
    ColorMatrix(std::initializer_list<double> values);
    // A copy has the numbers only; it makes its own program state when asked.
    ColorMatrix(const ColorMatrix& other);
    ColorMatrix& operator=(const ColorMatrix& other);
    ~ColorMatrix();

    // The general matrix. Premultiplied (pm true): the offsets stand in the alpha row, so each
    // pixel receives them scaled by its alpha; straight (pm false): they stand in row 5.
    static ColorMatrix create(bool pm = true, const Coefficients& c = {});

    // ---- presets
    static ColorMatrix translation(double r, double g, double b, double a = 0, bool pm = true);
    static ColorMatrix scale(double r, double g, double b, double a = 1);
    static ColorMatrix rotateR(double radians);
    static ColorMatrix rotateG(double radians);
    static ColorMatrix rotateB(double radians);
    // Scales the colour channels by l and adds b (default (1 - l) / 2).
    static ColorMatrix comboness(double l, std::optional<double> b = std::nullopt, bool pm = true);
    static ColorMatrix brightness(double b, bool pm = true);
    static ColorMatrix lightness(double l, bool pm = true);
    static ColorMatrix contrast(double c, bool pm = true);
    // 0 gives the luma grey (ITU-R BT.709 weights), 1 the identity.
    static ColorMatrix saturation(double s);
    static ColorMatrix sepia(double s);
    static ColorMatrix polaroid(double p, bool pm = true);

    // ---- elements
    const Values& values() const { return m_; }
    // By flat index 1 to 20; nothing for any other index.
    std::optional<double> get(int index) const;
    // Throws "Invalid key: <index>" for an index outside 1 to 20.
    void set(int index, double value);
    // "m11" to "m54" read the element, "i11" to "i54" its flat index; nothing for other names.
    std::optional<double> get(std::string_view name) const;
    // Writes "m11" to "m54"; any other name throws "Invalid key: <name>".
    void set(std::string_view name, double value);
    // Row 0 to 4, column 1 to 4: the previous value, storing `value` when given. Throws
    // "Invalid Param" for a row or column out of range.
    double operator()(int row, int column, std::optional<double> value = std::nullopt);
    // Set by every write that changes a number, cleared when the uniforms are loaded.
    bool isChanged() const { return changed_; }

    // ---- the program state
    // The state with the matrix loaded as its uniforms (m_linear, v_offset), made on the first
    // request; null while the pixel program cannot be made (the next request tries again).
    std::shared_ptr<eng::ProgramState> shader();
    std::shared_ptr<eng::ProgramState> refresh() { return shader(); }

    // ---- algebra
    double det() const;
    // The adjugate transform: the adjugate of the linear block, and minus row 5 times it.
    ColorMatrix tradj() const;
    // The inverse transform; nothing when det() is 0.
    std::optional<ColorMatrix> inv() const;
    Color transform(const Color& c) const;

    ColorMatrix& reset();
    ColorMatrix& reset(std::span<const double> values);
    ColorMatrix& clear();
    ColorMatrix& setpm(bool pm, const Coefficients& c = {});
    ColorMatrix& lerp(const ColorMatrix& left, const ColorMatrix& right, double mix);

    // The filter that applies `first`, then `second`.
    static ColorMatrix compose(const ColorMatrix& first, const ColorMatrix& second);
    // Element by element.
    friend ColorMatrix operator+(const ColorMatrix& a, const ColorMatrix& b);
    friend ColorMatrix operator-(const ColorMatrix& a, const ColorMatrix& b);
    friend ColorMatrix operator*(const ColorMatrix& a, const ColorMatrix& b);
    friend ColorMatrix operator/(const ColorMatrix& a, const ColorMatrix& b);
    // a - floor(a / b) * b.
    friend ColorMatrix operator%(const ColorMatrix& a, const ColorMatrix& b);
    static ColorMatrix power(const ColorMatrix& a, const ColorMatrix& b);
    // All 20 numbers equal; a matrix is always equal to itself (even holding a NaN).
    bool operator==(const ColorMatrix& other) const { return this == &other || m_ == other.m_; }

  private:
    static ColorMatrix make(const Values& values);
    void assign(const Values& values);
    double& at(int row, int column) {
        return m_[static_cast<std::size_t>((row - 1) * 4 + column - 1)];
    }
    double at(int row, int column) const {
        return m_[static_cast<std::size_t>((row - 1) * 4 + column - 1)];
    }
    template <class Op>
    static ColorMatrix elementwise(const ColorMatrix& a, const ColorMatrix& b, Op op);

    Values m_;
    bool changed_ = true;
    std::shared_ptr<eng::ProgramState> state_;
};

}  // namespace fw
