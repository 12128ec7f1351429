/*
 * Builds, edits and combines colour filters of 20 numbers and loads them into a GPU program state
 * on demand. A colour is a row vector multiplied from the left, so each row holds what one input
 * channel adds to the four outputs. In-place edits go through assign() or set(), which raise the
 * changed flag; shader() alone clears it, after copying the numbers into the program state the
 * matrix keeps. An edit therefore reaches that state only at the next shader() call.
 */
#include "app/widgets/ColorMatrix.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/tools/Utilities.h"
#include "engine/ui/Program.h"

namespace fw {

namespace {

// Four rows with a 1 on the diagonal, then the offset row of zeros.
constexpr ColorMatrix::Values kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0};

[[noreturn]] void countError(std::size_t count) {
    throw std::invalid_argument("ColorMatrix Count: " + std::to_string(count));
}

// Row and column of an element name ("m23", "i54"); nothing when out of range.
std::optional<std::pair<int, int>> elementOf(std::string_view name, char letter) {
    if (name.size() != 3 || name[0] != letter) return std::nullopt;
    int row = name[1] - '0';
    int column = name[2] - '0';
    // This one test also rejects characters that are not digits: those below '1' give a number
    // under 1, and letters give one above 5. "m23" passes as (2, 3), flat index (2 - 1) * 4 + 3 =
    // 7.
    if (row < 1 || row > 5 || column < 1 || column > 4) return std::nullopt;
    return std::make_pair(row, column);
}

using Mat4 = std::array<std::array<double, 4>, 4>;

// Determinant of the 3 by 3 block left when one row and one column are struck out. r and c advance
// only past kept entries, so they pack the remaining nine numbers without gaps.
double det3(const Mat4& m, int skipRow, int skipColumn) {
    double a[3][3];
    for (int i = 0, r = 0; i < 4; ++i) {
        if (i == skipRow) continue;
        for (int j = 0, c = 0; j < 4; ++j) {
            if (j == skipColumn) continue;
            a[r][c++] = m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        }
        ++r;
    }
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// Rows 1 to 4 of the matrix.
Mat4 linearBlock(const ColorMatrix::Values& v) {
    Mat4 l{};
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) l[i][j] = v[i * 4 + j];
    }
    return l;
}

// The minor with its chequerboard sign: plus where row + column is even, as at (0, 0), minus where
// it is odd, as at (0, 1). The parity is the same counted from 0 or from 1.
double cofactor(const Mat4& m, int row, int column) {
    return ((row + column) % 2 == 0 ? 1.0 : -1.0) * det3(m, row, column);
}

}  // namespace

ColorMatrix::ColorMatrix() : m_(kIdentity) {}

ColorMatrix::ColorMatrix(std::span<const double> values) : m_(kIdentity) {
    // An empty span keeps the identity already set by the initialiser.
    if (values.empty()) return;
    if (values.size() != kCount) countError(values.size());
    std::copy(values.begin(), values.end(), m_.begin());
}

ColorMatrix::ColorMatrix(std::initializer_list<double> values)
    : ColorMatrix(std::span<const double>(values.begin(), values.size())) {}

// state_ stays null in the copy. Sharing it would let two matrices overwrite each other's
// uniforms.
ColorMatrix::ColorMatrix(const ColorMatrix& other) : m_(other.m_) {}

ColorMatrix& ColorMatrix::operator=(const ColorMatrix& other) {
    // The target keeps its own program state and only marks it stale. Self-assignment is skipped
    // because it would cause a needless reload.
    if (this != &other) assign(other.m_);
    return *this;
}

ColorMatrix::~ColorMatrix() = default;

ColorMatrix ColorMatrix::make(const Values& values) {
    ColorMatrix m;
    m.m_ = values;
    return m;
}

// Replaces all 20 numbers and always raises the flag, even when they are equal to the old ones;
// set() compares first.
void ColorMatrix::assign(const Values& values) {
    m_ = values;
    changed_ = true;
}

ColorMatrix ColorMatrix::create(bool pm, const Coefficients& c) {
    ColorMatrix m;
    m.setpm(pm, c);
    return m;
}

// ---- presets

ColorMatrix ColorMatrix::translation(double r, double g, double b, double /*a*/, bool pm) {
    Coefficients c;
    c.tr = r;
    c.tg = g;
    c.tb = b;
    return create(pm, c);
}

ColorMatrix ColorMatrix::scale(double r, double g, double b, double a) {
    return make({r, 0, 0, 0, 0, g, 0, 0, 0, 0, b, 0, 0, 0, 0, a, 0, 0, 0, 0});
}

ColorMatrix ColorMatrix::rotateR(double radians) {
    // With row vectors this gives g' = g*c + b*s and b' = b*c - g*s; red and alpha pass through.
    // At a quarter turn pure blue becomes green.
    double c = std::cos(radians), s = std::sin(radians);
    return make({1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0});
}

ColorMatrix ColorMatrix::rotateG(double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    return make({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1, 0, 0, 0, 0});
}

ColorMatrix ColorMatrix::rotateB(double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    return make({c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0});
}

ColorMatrix ColorMatrix::comboness(double l, std::optional<double> b, bool pm) {
    Coefficients c;
    c.rr = c.gg = c.bb = l;
    // The default offset keeps middle grey fixed: l = 2 gives b = -0.5, and 0.5 * 2 - 0.5 = 0.5.
    // contrast() relies on this.
    c.tr = c.tg = c.tb = b.value_or((1 - l) * 0.5);
    return create(pm, c);
}

ColorMatrix ColorMatrix::brightness(double b, bool pm) {
    return comboness(1, b, pm);
}

ColorMatrix ColorMatrix::lightness(double l, bool pm) {
    // The explicit 0 matters: an omitted offset would become (1 - l) / 2 and turn this into
    // contrast().
    return comboness(l, 0, pm);
}

ColorMatrix ColorMatrix::contrast(double c, bool pm) {
    return comboness(c, std::nullopt, pm);
}

ColorMatrix ColorMatrix::saturation(double s) {
    // The three weights sum to 1 - s, so each colour column sums to 1 and greys stay as they are.
    // At s = 0 pure green becomes 0.7152 in all three channels.
    double sr = (1 - s) * 0.2126, sg = (1 - s) * 0.7152, sb = (1 - s) * 0.0722;
    return make({sr + s, sr, sr, 0, sg, sg + s, sg, 0, sb, sb, sb + s, 0, 0, 0, 0, 1, 0, 0, 0, 0});
}

// Each element is blended between the identity (s = 0) and the full tone (s = 1); at s = 0.5, m11
// is 0.393 * 0.5 + 0.5 = 0.6965. At full strength white gives r' = 0.393 + 0.769 + 0.189 = 1.351,
// above the nominal range.
ColorMatrix ColorMatrix::sepia(double s) {
    return make({0.393 * s + 1 - s,
                 0.349 * s,
                 0.272 * s,
                 0,  //
                 0.769 * s,
                 0.686 * s + 1 - s,
                 0.534 * s,
                 0,  //
                 0.189 * s,
                 0.168 * s,
                 0.131 * s + 1 - s,
                 0,  //
                 0,
                 0,
                 0,
                 1,  //
                 0,
                 0,
                 0,
                 0});
}

// p blends from the identity (0) to the full tone (1), offsets included. At p = 1 opaque white
// gives r' = 1.438 - 0.122 - 0.016 - 0.03 = 1.27.
ColorMatrix ColorMatrix::polaroid(double p, bool pm) {
    Coefficients c;
    c.rr = 1.438 * p + 1 - p;
    c.rg = -0.062 * p;
    c.rb = -0.062 * p;
    c.gr = -0.122 * p;
    c.gg = 1.378 * p + 1 - p;
    c.gb = -0.122 * p;
    c.br = -0.016 * p;
    c.bg = -0.016 * p;
    c.bb = 1.483 * p + 1 - p;
    c.tr = -0.03 * p;
    c.tg = -0.05 * p;
    c.tb = -0.02 * p;
    return create(pm, c);
}

// ---- elements

std::optional<double> ColorMatrix::get(int index) const {
    if (index < 1 || index > static_cast<int>(kCount)) return std::nullopt;
    return m_[static_cast<std::size_t>(index - 1)];
}

void ColorMatrix::set(int index, double value) {
    if (index < 1 || index > static_cast<int>(kCount)) {
        throw std::invalid_argument("Invalid key: " + std::to_string(index));
    }
    double& slot = m_[static_cast<std::size_t>(index - 1)];
    // Writing the value already held leaves the flag alone, which spares a reload of the uniforms.
    if (slot == value) return;
    slot = value;
    changed_ = true;
}

std::optional<double> ColorMatrix::get(std::string_view name) const {
    if (auto e = elementOf(name, 'm')) return at(e->first, e->second);
    // The "i" form is pure arithmetic and never reads the matrix: "i54" gives (5 - 1) * 4 + 4 =
    // 20.
    if (auto e = elementOf(name, 'i')) return (e->first - 1) * 4 + e->second;
    return std::nullopt;
}

void ColorMatrix::set(std::string_view name, double value) {
    auto e = elementOf(name, 'm');
    if (!e) throw std::invalid_argument("Invalid key: " + std::string(name));
    set((e->first - 1) * 4 + e->second, value);
}

double ColorMatrix::operator()(int row, int column, std::optional<double> value) {
    if (row < 0 || row > 4 || column < 1 || column > 4)
        throw std::invalid_argument("Invalid Param");
    // Rows count from 0 here but from 1 in element names, while columns count from 1 in both: (4,
    // 1) gives index 17, which is "m51". The range check above keeps the index within 1 to 20, so
    // get() has a value to dereference.
    int index = row * 4 + column;
    double previous = *get(index);
    if (value) set(index, *value);
    return previous;
}

// ---- the program state

std::shared_ptr<eng::ProgramState> ColorMatrix::shader() {
    if (!state_) {
        auto program = eng::ProgramCache::getInstance().getProgram(kShaderFile);
        if (!program) program = tools::createPixelShader(kShaderFile);
        // changed_ is still set here, so a later successful call loads the numbers.
        if (!program) return nullptr;
        state_ = eng::ProgramState::create(program);
        // A new program state holds none of the numbers yet, so they must be loaded.
        changed_ = true;
    }
    if (changed_) {
        eng::Mat4 linear{};
        eng::Vec4 offset{};
        std::vector<float> filter;  // the same map for renderers that filter by matrix
        for (int out = 1; out <= 4; ++out) {
            for (int in = 1; in <= 4; ++in) {
                // Transposes the storage: the matrix is kept by input row, but each group of four
                // here holds the weights of one output channel.
                linear[static_cast<std::size_t>((out - 1) * 4 + in - 1)] =
                    static_cast<float>(at(in, out));
                filter.push_back(static_cast<float>(at(in, out)));
            }
            offset[static_cast<std::size_t>(out - 1)] = static_cast<float>(at(5, out));
            // The filter takes five floats per output, four weights and then the offset, 20 in
            // all.
            filter.push_back(static_cast<float>(at(5, out)));
        }
        state_->setUniform("m_linear", linear);
        state_->setUniform("v_offset", offset);
        state_->setColorMatrix(std::move(filter));
        changed_ = false;
    }
    return state_;
}

// ---- algebra

double ColorMatrix::det() const {
    // Expands along the first row. The offset row takes no part, since it shifts colours without
    // affecting whether the map can be undone.
    const Mat4 l = linearBlock(m_);
    double d = 0;
    for (int j = 0; j < 4; ++j) d += l[0][static_cast<std::size_t>(j)] * cofactor(l, 0, j);
    return d;
}

ColorMatrix ColorMatrix::tradj() const {
    const Mat4 l = linearBlock(m_);
    Values out{};
    auto put = [&out](int row, int column, double v) {
        out[static_cast<std::size_t>((row - 1) * 4 + column - 1)] = v;
    };
    // adj(L)[i][j] is the cofactor of L at (j, i).
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) put(i + 1, j + 1, cofactor(l, j, i));
    }
    // Undoing y = x*L + t needs -t times the inverse of L. Using the adjugate instead leaves the
    // whole result too large by the factor det(), which inv() divides out.
    for (int j = 1; j <= 4; ++j) {
        double sum = 0;
        for (int k = 1; k <= 4; ++k)
            sum += at(5, k) * out[static_cast<std::size_t>((k - 1) * 4 + j - 1)];
        put(5, j, -sum);
    }
    return make(out);
}

std::optional<ColorMatrix> ColorMatrix::inv() const {
    double d = det();
    if (d == 0) return std::nullopt;
    Values out = tradj().m_;
    // For a matrix that doubles red and adds 0.2, det() is 2 and the adjugate has m11 = 1, m51 =
    // -0.2. Division gives 0.5 and -0.1, so 2.2 maps back to 1.
    for (double& v : out) v *= 1 / d;
    return make(out);
}

ColorMatrix::Color ColorMatrix::transform(const Color& c) const {
    const double in[4] = {c.r, c.g, c.b, c.a};
    double out[4];
    for (int j = 1; j <= 4; ++j) {
        double sum = at(5, j);
        for (int i = 1; i <= 4; ++i) sum += in[i - 1] * at(i, j);
        out[j - 1] = sum;
    }
    return {out[0], out[1], out[2], out[3]};
}

ColorMatrix& ColorMatrix::reset() {
    assign(kIdentity);
    return *this;
}

ColorMatrix& ColorMatrix::reset(std::span<const double> values) {
    // The temporary checks the count first, so a wrong count throws before this matrix is touched.
    // An empty span gives the identity.
    assign(ColorMatrix(values).m_);
    return *this;
}

ColorMatrix& ColorMatrix::clear() {
    // All zeros, alpha included: every finite colour maps to transparent black, and det() is 0.
    assign(Values{});
    return *this;
}

ColorMatrix& ColorMatrix::setpm(bool pm, const Coefficients& c) {
    if (pm) {
        // Premultiplied channels already contain alpha, so fading by aa must scale all four
        // outputs. The offset is weighted by input alpha: (0.5, 0, 0, 0.5) with tr = 0.2 and aa =
        // 1 gives r' = 0.5 + 0.5 * 0.2 = 0.6, and a fully transparent pixel stays empty.
        const double a = c.aa;
        assign({c.rr * a, c.rg * a, c.rb * a, 0,  //
                c.gr * a, c.gg * a, c.gb * a, 0,  //
                c.br * a, c.bg * a, c.bb * a, 0,  //
                c.tr * a, c.tg * a, c.tb * a, a,  //
                0,        0,        0,        0});
    } else {
        // Straight colour is independent of alpha, so aa scales the alpha output alone and the
        // offsets apply at full strength.
        assign({c.rr, c.rg, c.rb, 0,     //
                c.gr, c.gg, c.gb, 0,     //
                c.br, c.bg, c.bb, 0,     //
                0,    0,    0,    c.aa,  //
                c.tr, c.tg, c.tb, 0});
    }
    return *this;
}

ColorMatrix& ColorMatrix::lerp(const ColorMatrix& left, const ColorMatrix& right, double mix) {
    // Built aside before assign(), so either operand may be this matrix. mix is not limited to 0
    // to 1; values outside extrapolate.
    Values out;
    for (std::size_t i = 0; i < kCount; ++i) out[i] = left.m_[i] * (1 - mix) + right.m_[i] * mix;
    assign(out);
    return *this;
}

ColorMatrix ColorMatrix::compose(const ColorMatrix& first, const ColorMatrix& second) {
    Values out{};
    for (int i = 1; i <= 5; ++i) {
        for (int j = 1; j <= 4; ++j) {
            // The offset of `first` passes through `second`, whose own offset is then added.
            // Adding 0.1 and then doubling gives 2r + 0.2; the reverse order gives 2r + 0.1.
            double sum = i == 5 ? second.at(5, j) : 0;
            for (int k = 1; k <= 4; ++k) sum += first.at(i, k) * second.at(k, j);
            out[static_cast<std::size_t>((i - 1) * 4 + j - 1)] = sum;
        }
    }
    return make(out);
}

template <class Op>
ColorMatrix ColorMatrix::elementwise(const ColorMatrix& a, const ColorMatrix& b, Op op) {
    Values out;
    for (std::size_t i = 0; i < kCount; ++i) out[i] = op(a.m_[i], b.m_[i]);
    return make(out);
}

ColorMatrix operator+(const ColorMatrix& a, const ColorMatrix& b) {
    return ColorMatrix::elementwise(a, b, [](double x, double y) { return x + y; });
}

ColorMatrix operator-(const ColorMatrix& a, const ColorMatrix& b) {
    return ColorMatrix::elementwise(a, b, [](double x, double y) { return x - y; });
}

ColorMatrix operator*(const ColorMatrix& a, const ColorMatrix& b) {
    return ColorMatrix::elementwise(a, b, [](double x, double y) { return x * y; });
}

ColorMatrix operator/(const ColorMatrix& a, const ColorMatrix& b) {
    return ColorMatrix::elementwise(a, b, [](double x, double y) { return x / y; });
}

ColorMatrix operator%(const ColorMatrix& a, const ColorMatrix& b) {
    // The floored remainder takes the sign of the divisor, unlike std::fmod: -0.25 % 1 gives 0.75.
    return ColorMatrix::elementwise(a, b,
                                    [](double x, double y) { return x - std::floor(x / y) * y; });
}

ColorMatrix ColorMatrix::power(const ColorMatrix& a, const ColorMatrix& b) {
    return elementwise(a, b, [](double x, double y) { return std::pow(x, y); });
}

}  // namespace fw
