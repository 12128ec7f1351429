/*
 * Turns JSON records into payload bytes and payload bytes back into JSON by walking a schema's
 * compiled plan. A request is walked twice, first to find its exact size and then by Writer to
 * fill a buffer of that size; both walks resolve counts and variants with the same functions and
 * must keep agreeing. A reply goes through Reader, which either fills a copy of the plan's JSON
 * shape at fixed places or reads step by step, taking counts and selectors from values it has
 * already read. Sizes are held to one frame and decoded values to a budget, and a breach of either
 * is thrown as CodecError.
 */
#include "app/network/RecordCodec.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "app/network/RecordBytes.h"
#include "app/network/RecordPlan.h"
#include "engine/base/Log.h"
#include "engine/net/Framing.h"

namespace fw::codec {

namespace {

// No record is larger than one frame.
constexpr std::size_t kMaxRecord = eng::kMaxPayload;

using Object = Json::object_t;
using Kind = PlanStep::Kind;

// The plan of a schema: its own, or one compiled for this call.
const RecordPlan& planOf(const Schema& s, PlanPtr& keep) {
    if (s.plan) return *s.plan;
    // `keep` owns the plan compiled here, so the caller must hold it for as long as it uses the
    // returned reference.
    keep = compilePlan(s);
    return *keep;
}

[[noreturn]] void overLimit(const std::string& k) {
    throw CodecError(k + ": record over the size limit");
}

std::size_t checkedMul(std::size_t a, std::size_t b, const std::string& k) {
    // The limit is divided instead of multiplying first, so the product cannot wrap around before
    // it is tested. The test for zero guards the division.
    if (a != 0 && b > kMaxRecord / a) overLimit(k);
    return a * b;
}

std::size_t checkedAdd(std::size_t a, std::size_t b) {
    // The min keeps the subtraction from wrapping when `a` is already over the limit: the room
    // left is then 0 and a `b` above 0 is refused.
    if (b > kMaxRecord - std::min(a, kMaxRecord)) throw CodecError("record over the size limit");
    return a + b;
}

// One value per step of a record, on the stack for records of common size.
template <class T, std::size_t N = 32>
class Slots {
  public:
    // Up to N values live in local_ and more go to the heap, where make_unique has already zeroed
    // them. Only the local array still needs the fill below, and only its first n places are set.
    explicit Slots(std::size_t n)
        : heap_(n > N ? std::make_unique<T[]>(n) : nullptr), p_(heap_ ? heap_.get() : local_) {
        std::fill_n(p_, std::min(n, N), T{});
    }
    // A copy would keep p_ pointing into the other object's local_, so copying is ruled out.
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    T& operator[](std::size_t i) { return p_[i]; }
    const T& operator[](std::size_t i) const { return p_[i]; }

  private:
    T local_[N];
    std::unique_ptr<T[]> heap_;
    // Declared after heap_ because its initializer reads heap_, and members are initialized in
    // order of declaration.
    T* p_;
};

// ---- values of request records

const Json* member(const Json* record, const std::string& key) {
    // A missing record, a missing key and a JSON null all give nullptr, which the writing code
    // turns into zeros.
    if (!record || !record->is_object()) return nullptr;
    auto it = record->find(key);
    if (it == record->end() || it->is_null()) return nullptr;
    return &*it;
}

const Json* element(const Json* list, std::size_t i) {
    // An index past the end gives nullptr too, so a list shorter than its count is filled up with
    // zeros.
    if (!list || !list->is_array() || i >= list->size()) return nullptr;
    const Json& e = (*list)[i];
    return e.is_null() ? nullptr : &e;
}

// A whole number in range, truncated from a floating one (NaN counts as 0).
std::int64_t wholeOf(double d) {
    if (std::isnan(d)) return 0;
    // The bound is 2^63, the first double above the range. Converting a double outside the range
    // would be undefined, so both ends are clamped before the cast.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

// A position from a number value, as a variant's selector gives it.
std::int64_t positionOf(const Json& v) {
    if (v.is_number_float()) return wholeOf(v.get<double>());
    // A value above the signed range turns negative here, and the callers' test for positions
    // below 1 then catches it. They also test that the value is a number before they call.
    if (v.is_number_unsigned()) return static_cast<std::int64_t>(v.get<std::uint64_t>());
    return v.get<std::int64_t>();
}

// A whole number from a text of digits.
std::optional<std::int64_t> digits(const std::string& s) {
    std::int64_t out = 0;
    // The whole text must be used up, so "12a", " 12" and an empty text are not numbers.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec == std::errc() && p == s.data() + s.size()) return out;
    // The second try takes texts above the signed range: "18446744073709551615" becomes -1, whose
    // bits are the same when stored in eight bytes.
    std::uint64_t u = 0;
    auto [pu, ecu] = std::from_chars(s.data(), s.data() + s.size(), u);
    if (ecu == std::errc() && pu == s.data() + s.size()) return static_cast<std::int64_t>(u);
    return std::nullopt;
}

// A whole number from a record value (numbers, truth values and texts of digits).
std::int64_t asSigned(const Json* v, const std::string& k) {
    // A missing value counts as 0, while a value of the wrong type is an error. A request may thus
    // leave fields out but not fill them with lists or objects.
    if (!v) return 0;
    switch (v->type()) {
        case Json::value_t::boolean:
            return *v->get_ptr<const Json::boolean_t*>() ? 1 : 0;
        case Json::value_t::number_unsigned:
            // Values above the signed range keep their bits through the cast, and an unsigned
            // field of eight bytes is written unchanged.
            return static_cast<std::int64_t>(*v->get_ptr<const Json::number_unsigned_t*>());
        case Json::value_t::number_integer:
            return *v->get_ptr<const Json::number_integer_t*>();
        case Json::value_t::number_float:
            return wholeOf(*v->get_ptr<const Json::number_float_t*>());
        case Json::value_t::string:
            if (auto n = digits(*v->get_ptr<const Json::string_t*>())) return *n;
            break;
        default:
            break;
    }
    throw CodecError(k + " is not number type");
}

double asFloat(const Json* v, const std::string& k) {
    if (!v) return 0.0;
    if (v->is_number()) return v->get<double>();
    if (v->is_boolean()) return v->get<bool>() ? 1.0 : 0.0;
    // Texts go through the whole-number path, so "15" is accepted and "1.5" throws.
    return static_cast<double>(asSigned(v, k));
}

// The order of two keys as the record's members are sorted (bytes as unsigned), eight bytes
// at a time: keys are short and often share a long start.
int compareKeys(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x == y) continue;
        // On a little-endian machine the first character lands in the lowest byte. Swapping makes
        // it the highest, so that comparing the two numbers lets the first differing character
        // decide, as a byte-by-byte comparison would.
        if constexpr (std::endian::native == std::endian::little) {
            x = __builtin_bswap64(x);
            y = __builtin_bswap64(y);
        }
        return x < y ? -1 : 1;
    }
    for (; i < n; ++i) {
        // Compared as unsigned so that bytes from 0x80 up, as in UTF-8 text, sort after ASCII; a
        // signed char would put them first and break the merge in Values.
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // When one key is the start of the other, the shorter sorts first.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool sameKey(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// The members of a request record by step, found in one pass over the record's keys
// (its members and the steps are both sorted by key).
class Values {
  public:
    Values(const RecordPlan& p, const Json* record)
        : record_(record && record->is_object() ? record : nullptr), slots_(p.steps.size()) {
        if (!record_) return;
        const Object& obj = record_->get_ref<const Object&>();
        auto it = obj.begin();
        // Both sides only move forward. With record keys a, c, d and step keys b, c: for b, a is
        // skipped and c is found to be greater, so b stays null; c then matches without a new
        // search.
        for (std::size_t j = 0; j < p.byKey.size(); ++j) {
            const std::uint16_t i = p.byKey[j];
            // Steps that share a key stand next to each other in byKey. The record's member was
            // already passed for the first of them, so the others copy its slot instead of
            // searching on.
            if (p.repeatsKey[j]) {
                slots_[i] = slots_[p.byKey[j - 1]];
                continue;
            }
            // Most records hold the schema's keys: an equal key is the usual answer.
            const std::string& key = p.steps[i].key;
            bool same = false;
            while (it != obj.end() && !(same = sameKey(it->first, key)) &&
                   compareKeys(it->first, key) < 0) {
                ++it;
            }
            // No record keys are left, so the remaining steps keep their null slots.
            if (it == obj.end()) break;
            // The record's key is greater than the step's, so the step has no value. The iterator
            // stays, as this key may belong to a later step.
            if (!same) continue;
            if (!it->second.is_null()) slots_[i] = &it->second;
            ++it;
        }
    }

    const Json* operator[](std::size_t step) const { return slots_[step]; }
    // A member named by a step's count or selector: found by position when a field of
    // the record has that name, else by name.
    const Json* named(int step, const std::string& key) const {
        // A count or selector need not be a field of the record; then only the JSON has it, and it
        // is looked up there by its name.
        return step >= 0 ? slots_[static_cast<std::size_t>(step)] : member(record_, key);
    }

  private:
    const Json* record_;
    Slots<const Json*> slots_;
};

// The product of a step's dimensions (the plan keeps it just over the limit when larger).
std::size_t dimsCount(const PlanStep& s) {
    // Checked before the count is used, as a product over the limit is not kept at its true value.
    if (s.count > kMaxRecord) overLimit(s.key);
    return s.count;
}

const RecordPlan* chooseSub(const PlanStep& s, const Values& vals) {
    if (!s.variant) return s.sub.get();
    // With no usable selector the position stays 0 and no record is chosen. Reader::pick differs:
    // it starts from 1 and so falls back to the first variant.
    std::int64_t pos = 0;
    if (s.selectorPos) {
        pos = static_cast<std::int64_t>(*s.selectorPos);
    } else if (const Json* sel = vals.named(s.selectorStep, s.selectorKey);
               sel && sel->is_number()) {
        pos = positionOf(*sel);
    }
    // Positions count from one: 2 picks variants[1]. Out of range gives nullptr, which sizing
    // counts as no bytes and writing skips.
    if (pos < 1 || static_cast<std::size_t>(pos) > s.variants.size()) return nullptr;
    return s.variants[static_cast<std::size_t>(pos) - 1].get();
}

// The count a request resolves for the step, from the record's data and the step's value.
std::size_t requestCount(const PlanStep& s, const Values& vals, const Json* value) {
    // The count when none is given: a text's length in bytes, or a list's number of elements but
    // at least 1, so an empty or missing list still takes one zeroed element. A missing text takes
    // 0.
    auto fromValue = [&]() -> std::size_t {
        if (s.kind == Kind::Text)
            return value && value->is_string() ? value->get_ref<const std::string&>().size() : 0;
        if (value && value->is_array()) return std::max<std::size_t>(value->size(), 1);
        return 1;
    };
    switch (s.len) {
        case Field::Len::One:
            return 1;
        case Field::Len::Fixed:
            return s.count;
        case Field::Len::Dims:
            return dimsCount(s);
        case Field::Len::Count:
            // A number given for the count wins over the value's own length; a list is then cut or
            // filled up with zeros to fit. Without such a number the value decides.
            if (const Json* c = vals.named(s.countStep, s.countKey); c && c->is_number()) {
                std::int64_t v = asSigned(c, s.countKey);
                if (v < 0 || static_cast<std::uint64_t>(v) > kMaxRecord) {
                    throw CodecError(s.key + ": count out of range");
                }
                return static_cast<std::size_t>(v);
            }
            return fromValue();
        case Field::Len::Auto:
            return fromValue();
    }
    return 1;
}

// ---- sizing requests

std::size_t sizeRecord(const RecordPlan& p, const Json* data);

std::size_t sizeStep(const PlanStep& s, const Values& vals, const Json* value) {
    const std::size_t count = requestCount(s, vals, value);
    if (!s.isTable()) return checkedMul(s.unit, count, s.key);
    const RecordPlan* sub = chooseSub(s, vals);
    // Must match Writer::step, which takes no bytes for a step without a record.
    if (!sub) return 0;
    if (s.kind == Kind::Record) return sizeRecord(*sub, value);
    if (count == 0) return 0;
    // A record whose size does not depend on its data needs sizing only once: three elements of 8
    // bytes give 24 without a look at the list.
    if (!sub->sizedByData) return checkedMul(sizeRecord(*sub, nullptr), count, s.key);
    std::size_t total = 0;
    // Here each element can differ in size. Elements missing from the list are sized as records
    // without data, just as they are written.
    for (std::size_t i = 0; i < count; ++i)
        total = checkedAdd(total, sizeRecord(*sub, element(value, i)));
    return total;
}

std::size_t sizeRecord(const RecordPlan& p, const Json* data) {
    if (!p.sizedByData) {
        if (p.tooLarge) throw CodecError("record over the size limit");
        return p.size;
    }
    // Values are gathered before the steps are sized, because a count or selector may stand
    // anywhere in the record, even after the step that uses it.
    const Values vals(p, data);
    std::size_t total = 0;
    for (std::size_t i = 0; i < p.steps.size(); ++i)
        total = checkedAdd(total, sizeStep(p.steps[i], vals, vals[i]));
    return total;
}

// ---- writing requests into a buffer of their exact size

void flatten(const Json* v, std::vector<const Json*>& out) {
    // A value that is no list gives one entry, even when it is missing. [[1,2],[3,4]] and
    // [1,2,3,4] both come out as 1, 2, 3, 4.
    if (!v || !v->is_array()) {
        out.push_back(v);
        return;
    }
    for (const Json& e : *v) flatten(&e, out);
}

class Writer {
  public:
    // Only the address and size are kept, so the buffer must outlive the writer and not be given
    // new storage meanwhile.
    explicit Writer(eng::DataBuffer& buf) : out_(buf.data()), size_(buf.getSize()) {}

    void record(const RecordPlan& p, const Json* data) {
        const Values vals(p, data);
        for (std::size_t i = 0; i < p.steps.size(); ++i) step(p.steps[i], vals, vals[i]);
    }

  private:
    void step(const PlanStep& s, const Values& vals, const Json* v) {
        if (s.isTable()) {
            const RecordPlan* sub = chooseSub(s, vals);
            if (!sub) return;
            if (s.kind == Kind::Record) return record(*sub, v);
            const std::size_t n = requestCount(s, vals, v);
            // A null element still writes a whole record of zeros, which keeps the elements after
            // it in their places.
            for (std::size_t i = 0; i < n; ++i) record(*sub, element(v, i));
        } else if (s.kind == Kind::Text) {
            // Numbers are not turned into text; only a missing value is let through, and its field
            // is left as it is.
            if (v && !v->is_string()) throw CodecError(s.key + " is not string type");
            text(s, requestCount(s, vals, v), v);
        } else if (s.len == Field::Len::Dims) {
            // Nested lists, or one flat list, in payload order.
            std::vector<const Json*> flat;
            flatten(v, flat);
            const std::size_t n = requestCount(s, vals, v);
            // Values past the dimensions are ignored and missing ones are zeros: for 2 by 3 with
            // four values given, two zeros follow.
            for (std::size_t i = 0; i < n; ++i) scalar(s, i < flat.size() ? flat[i] : nullptr);
        } else if (s.kind == Kind::List) {
            const std::size_t n = requestCount(s, vals, v);
            for (std::size_t i = 0; i < n; ++i) scalar(s, element(v, i));
        } else {
            scalar(s, v);
        }
    }

    std::uint8_t* take(std::size_t n) {
        // off_ does not pass size_, so the subtraction cannot wrap. Should the sizing walk and
        // this one disagree, writing stops here before a byte lands outside the buffer.
        if (n > size_ - off_) throw CodecError("record larger than its size");
        std::uint8_t* at = out_ + off_;
        off_ += n;
        return at;
    }

    void scalar(const PlanStep& s, const Json* v) {
        std::uint64_t bits = 0;
        switch (s.number) {
            case PlanStep::Number::Float32:
                bits = std::bit_cast<std::uint32_t>(static_cast<float>(asFloat(v, s.key)));
                break;
            case PlanStep::Number::Float64:
                bits = std::bit_cast<std::uint64_t>(asFloat(v, s.key));
                break;
            case PlanStep::Number::Truth:
                // Numbers are made whole before the test, so 5 is written as 1 but 0.5 as 0.
                bits = v && (v->is_boolean() ? v->get<bool>() : asSigned(v, s.key) != 0);
                break;
            default:
                // Signed and unsigned fields share this path, since store keeps just the low
                // bytes: -1 in two bytes is FF FF, and 300 in one byte becomes 44.
                bits = static_cast<std::uint64_t>(asSigned(v, s.key));
                break;
        }
        store(take(s.unit), bits, s.unit);
    }

    // At most the field's width of the text; the rest stays zeros.
    void text(const PlanStep& s, std::size_t units, const Json* v) {
        const std::size_t width = checkedMul(s.unit, units, s.key);
        std::uint8_t* at = take(width);
        // The width has been taken even when there is no text, so the next field still starts at
        // its own place.
        if (!v) return;
        const std::string& t = v->get_ref<const std::string&>();
        std::memcpy(at, t.data(), std::min(width, t.size()));
    }

    std::uint8_t* out_;
    std::size_t size_;
    std::size_t off_ = 0;
};

// ---- reading replies

Json readScalar(const PlanStep& s, const std::uint8_t* p) {
    const std::uint64_t bits = load(p, s.unit);
    switch (s.number) {
        case PlanStep::Number::Float32:
            // The four bytes are read as a float and then widened, as JSON numbers of this kind
            // are doubles. Reading them directly as a double would give another value.
            return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
        case PlanStep::Number::Float64:
            return std::bit_cast<double>(bits);
        case PlanStep::Number::Truth:
            return bits != 0;
        case PlanStep::Number::Signed:
            return signExtend(bits, s.unit);
        case PlanStep::Number::Unsigned:
            break;
    }
    return bits;
}

Json readText(const std::uint8_t* p, std::size_t width) {
    return Json::string_t(reinterpret_cast<const char*>(p), textLength(p, width));
}

// The elements of a list step, `one` reading each in payload order: a flat list, or nested
// lists with the last dimension fastest.
template <class One>
Json listOf(const PlanStep& s, std::size_t n, One&& one) {
    // A grid takes its lengths from dims and ignores n. Dimensions 2 and 3 call `one` six times
    // and give [[a,b,c],[d,e,f]]; since `one` moves its own position on, the order of the calls is
    // the payload order.
    if (s.kind == Kind::Grid) {
        auto nested = [&](auto& self, std::size_t level) -> Json {
            Json list = Json::array();
            list.get_ref<Json::array_t&>().reserve(s.dims[level]);
            for (std::size_t i = 0; i < s.dims[level]; ++i) {
                list.push_back(level + 1 == s.dims.size() ? one() : self(self, level + 1));
            }
            return list;
        };
        return nested(nested, 0);
    }
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(n);
    for (std::size_t i = 0; i < n; ++i) list.push_back(one());
    return list;
}

Json readFixed(const RecordPlan& p, const std::uint8_t* base);

// A step of a record read at the layout with no data; its bytes are there.
Json fixedStep(const PlanStep& s, const std::uint8_t* at) {
    switch (s.kind) {
        case Kind::Scalar:
            return readScalar(s, at);
        case Kind::Text:
            return readText(at, s.fixedBytes);
        case Kind::Record:
            return s.fixedSub ? readFixed(*s.fixedSub, at) : Json::object();
        case Kind::List:
        case Kind::Grid:
            break;
    }
    // Elements cannot be read without a record to read them by, so the list is empty.
    if (s.isTable() && !s.fixedSub) return Json::array();
    const std::size_t each = s.fixedSub ? s.fixedSub->size : s.unit;
    return listOf(s, s.fixedCount, [&] {
        Json e = s.fixedSub ? readFixed(*s.fixedSub, at) : readScalar(s, at);
        // `at` moves on after each element; this is what makes the next call from listOf read the
        // next one.
        at += each;
        return e;
    });
}

// A number read into the zero of its type that the shape holds.
void storeScalar(const PlanStep& s, const std::uint8_t* p, Json& into) {
    // get_ptr gives null when the JSON value holds another type, so the shape must hold a float,
    // truth value, signed or unsigned number just as the step's number says.
    const std::uint64_t bits = load(p, s.unit);
    switch (s.number) {
        case PlanStep::Number::Float32:
            *into.get_ptr<Json::number_float_t*>() =
                static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
            break;
        case PlanStep::Number::Float64:
            *into.get_ptr<Json::number_float_t*>() = std::bit_cast<double>(bits);
            break;
        case PlanStep::Number::Truth:
            *into.get_ptr<Json::boolean_t*>() = bits != 0;
            break;
        case PlanStep::Number::Signed:
            *into.get_ptr<Json::number_integer_t*>() = signExtend(bits, s.unit);
            break;
        case PlanStep::Number::Unsigned:
            *into.get_ptr<Json::number_unsigned_t*>() = bits;
            break;
    }
}

// The record's shape (its members in key order) filled with their values.
void fillFixed(const RecordPlan& p, Json& record, const std::uint8_t* base) {
    // The iterator and lastOfKey move in step, with no key compared. The shape must therefore have
    // exactly one member for each entry, in the same order, or values would land under the wrong
    // keys.
    auto member = record.get_ref<Object&>().begin();
    for (std::uint16_t i : p.lastOfKey) {
        const PlanStep& s = p.steps[i];
        Json& value = (member++)->second;
        if (s.kind == Kind::Scalar) {
            storeScalar(s, base + s.at, value);
        } else if (s.kind == Kind::Text) {
            const std::uint8_t* at = base + s.at;
            value.get_ref<Json::string_t&>().assign(reinterpret_cast<const char*>(at),
                                                    textLength(at, s.fixedBytes));
        } else if (s.kind != Kind::Record) {
            // Lists are built anew and replace what the shape holds, while numbers, texts and
            // inner records are filled in place.
            value = fixedStep(s, base + s.at);
        } else if (s.fixedSub) {
            fillFixed(*s.fixedSub, value, base + s.at);
        }
    }
}

Json readFixed(const RecordPlan& p, const std::uint8_t* base) {
    // Copying the shape brings all keys and inner objects at once, so filling it needs no lookup.
    Json out = p.shape;
    fillFixed(p, out, base);
    return out;
}

// Decides whether a stop field ends its record. Texts, lists and objects count as zero and do not
// end it.
bool isNonZero(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    return false;
}

// A reply payload read from its start. A record laid out without counts or selectors is
// read at its fixed layout; any other is read field by field, its counts and variants
// taken from the fields before them, every count and width checked against the bytes
// still there.
class Reader {
  public:
    Reader(const eng::DataBuffer& buf, bool variable)
        : data_(buf.data()), size_(buf.getSize()), variable_(variable) {}

    Json record(const RecordPlan& p) {
        // Without variable_, even a record with counts is read at the layout it has with no data.
        if (!variable_ || p.readsFixed) {
            if (p.tooLarge) throw CodecError("record over the size limit");
            // One check covers the whole record, since the fixed readers below do not test bounds
            // themselves. It has to come before them.
            need(p.size);
            spend(p.values);
            Json r = readFixed(p, data_ + off_);
            off_ += p.size;
            return r;
        }
        // This pays for the object itself; its members pay for themselves as they are read.
        spend(1);
        return byField(p);
    }
    std::size_t offset() const { return off_; }

  private:
    using Got = Slots<const Json*>;

    std::size_t remaining() const { return size_ - off_; }
    // Takes `n` values from what the reply may decode to.
    void spend(std::size_t n) {
        // The budget is shared by everything one Reader decodes. It bounds memory where the
        // payload's size does not, as with elements that take few or no bytes.
        if (n > budget_) throw CodecError("reply over the limit of values it may decode to");
        budget_ -= n;
    }
    void need(std::size_t n) const {
        if (n > remaining()) throw CodecError("payload too short for the record");
    }

    Json byField(const RecordPlan& p) {
        Json out = Json::object();
        Object& obj = out.get_ref<Object&>();
        Got got(p.steps.size());
        for (std::size_t i = 0; i < p.steps.size(); ++i) {
            const PlanStep& s = p.steps[i];
            // A repeated key overwrites the earlier value. The pointers kept in `got` stay valid
            // as members are added, because a map does not move its entries.
            auto it = obj.insert_or_assign(s.key, value(s, i, got)).first;
            got[i] = &it->second;
            // A non-zero stop field ends the record: the later fields are absent from the result
            // and their bytes are not taken.
            if (s.stop && isNonZero(it->second)) break;
        }
        return out;
    }

    // The count of a step, fixed by the schema or read before it.
    std::size_t count(const PlanStep& s, std::size_t i, const Got& got) const {
        switch (s.len) {
            case Field::Len::One:
                return 1;
            case Field::Len::Fixed:
                return s.count;
            case Field::Len::Dims:
                return dimsCount(s);
            case Field::Len::Auto:
                throw CodecError(s.key + ": \"auto\" in a reply");
            case Field::Len::Count:
                break;
        }
        // Only a step before this one has a value yet. A count that comes later or is no field of
        // the record is refused below.
        const bool before = s.countStep >= 0 && static_cast<std::size_t>(s.countStep) < i;
        const Json* c = before ? got[static_cast<std::size_t>(s.countStep)] : nullptr;
        if (!c || !c->is_number_integer()) {
            throw CodecError(s.key + ": count field " + s.countKey + " not read");
        }
        // Signed and unsigned counts are tested apart, so that a negative count is not taken for a
        // huge one and a huge one not for a negative.
        const bool fits =
            c->is_number_unsigned()
                ? c->get<std::uint64_t>() <= kMaxRecord
                : c->get<std::int64_t>() >= 0 && c->get<std::int64_t>() <= std::int64_t{kMaxRecord};
        if (!fits) throw CodecError(s.key + ": count beyond the payload");
        return static_cast<std::size_t>(c->get<std::uint64_t>());
    }

    const RecordPlan* pick(const PlanStep& s, std::size_t i, const Got& got) const {
        if (!s.variant) return s.sub.get();
        std::int64_t pos = 1;
        if (s.selectorPos) {
            pos = static_cast<std::int64_t>(*s.selectorPos);
        } else if (s.selectorStep >= 0 && static_cast<std::size_t>(s.selectorStep) < i) {
            // Steps before i have all been read by now, so this pointer is not null.
            const Json& sel = *got[static_cast<std::size_t>(s.selectorStep)];
            if (sel.is_number()) pos = positionOf(sel);
        }
        if (pos < 1 || static_cast<std::size_t>(pos) > s.variants.size()) {
            throw CodecError(s.key + ": no record at variant position " + std::to_string(pos));
        }
        return s.variants[static_cast<std::size_t>(pos) - 1].get();
    }

    Json scalar(const PlanStep& s) {
        need(s.unit);
        spend(1);
        Json v = readScalar(s, data_ + off_);
        off_ += s.unit;
        return v;
    }

    Json value(const PlanStep& s, std::size_t i, const Got& got) {
        if (s.kind == Kind::Text) {
            std::size_t units = count(s, i, got);
            if (s.len == Field::Len::Count) units /= s.unit;  // the count field counts bytes
            // Dividing what is left, rather than multiplying the units, keeps a large count from
            // wrapping past the check.
            if (units > remaining() / s.unit) throw CodecError(s.key + ": text beyond the payload");
            spend(1);
            Json text = readText(data_ + off_, s.unit * units);
            off_ += s.unit * units;
            return text;
        }
        const RecordPlan* sub = s.isTable() ? pick(s, i, got) : nullptr;
        if (s.kind == Kind::Scalar) return scalar(s);
        if (s.kind == Kind::Record) return sub ? record(*sub) : Json::object();
        // Resolved before the return for a missing record, so a bad count is refused even when the
        // list would be empty.
        const std::size_t n = count(s, i, got);
        if (s.isTable() && !sub) return Json::array();
        // Elements that take no bytes are still bounded by the payload's size.
        const std::size_t each = sub ? sub->minSize : s.unit;
        // Refuses a count that cannot fit before space is reserved for it: with 100 bytes left and
        // elements of at least 8, 13 is too many, as 100 / 8 is 12.
        if (n > remaining() / std::max<std::size_t>(each, 1)) {
            throw CodecError(s.key + ": count beyond the payload");
        }
        // Pays for the list; each element pays for itself when it is read.
        spend(1);
        return listOf(s, n, [&] { return sub ? record(*sub) : scalar(s); });
    }

    const std::uint8_t* data_;
    std::size_t size_;
    bool variable_;
    std::size_t off_ = 0;
    std::size_t budget_ = kMaxReplyValues;
};

}  // namespace

std::size_t sizeofBuffer(const Schema& schema, const Json& data) {
    PlanPtr keep;
    return sizeRecord(planOf(schema, keep), data.is_null() ? nullptr : &data);
}

eng::DataBuffer makeBuffer(const Schema* schema, const Json& data) {
    // Without a schema the request has no body, and the data is not looked at.
    if (!schema) return eng::DataBuffer();
    PlanPtr keep;
    const RecordPlan& plan = planOf(*schema, keep);
    const Json* d = data.is_null() ? nullptr : &data;
    // Sizing comes first and throws on a bad count or an oversized record, so no buffer is made
    // for such a request.
    eng::DataBuffer buf(sizeRecord(plan, d));
    Writer(buf).record(plan, d);
    return buf;
}

eng::DataBuffer makeBuffer2(const Schema* schema, const Json& data) {
    eng::DataBuffer buf = makeBuffer(schema, data);
    // The level is tested first so that the message is not put together when it would be dropped.
    if (eng::logging::level() <= eng::LogLevel::Debug) {
        eng::logDebug("Send size:" + std::to_string(buf.getSize()));
    }
    return buf;
}

Json parseBuffer(const Schema* schema, const eng::DataBuffer& buffer) {
    if (!schema) return Json::object();
    PlanPtr keep;
    // Reads one record at its fixed layout. Bytes after it are ignored, but a payload shorter than
    // the record throws.
    return Reader(buffer, false).record(planOf(*schema, keep));
}

Json parseBuffer2(const Schema* schema, std::uint32_t msgId, const eng::DataBuffer& buffer) {
    if (!schema) return Json::array();
    PlanPtr keep;
    const RecordPlan& plan = planOf(*schema, keep);
    if (plan.tooLarge) throw CodecError("record over the size limit");
    const std::size_t recordSize = plan.size;
    const std::size_t payloadSize = buffer.getSize();
    if (eng::logging::level() <= eng::LogLevel::Debug) {
        eng::logDebug("Recv size:" + std::to_string(recordSize) + "," +
                      std::to_string(payloadSize));
    }
    // The zero test must come first, as it guards the division. An empty payload passes, 0 being a
    // multiple of any size, and gives an empty list.
    if (recordSize == 0 || payloadSize % recordSize != 0) {
        throw CodecError("消息协议不匹配：'" + std::to_string(msgId) + "',sSize:" +
                         std::to_string(payloadSize) + ",cSize:" + std::to_string(recordSize));
    }
    const std::size_t records = payloadSize / recordSize;
    // Refuses the whole reply before anything is decoded or reserved. With 10 values to a record,
    // the most records let through is a tenth of the limit.
    if (records > kMaxReplyValues / plan.values) {
        throw CodecError("a reply of " + std::to_string(records) +
                         " records is over the limit of values it may decode to");
    }
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(payloadSize / recordSize);
    // One reader serves all records, each moving the offset on by recordSize. As the payload is a
    // whole multiple of that, the loop ends exactly at its end.
    Reader reader(buffer, false);
    while (reader.offset() < payloadSize) list.push_back(reader.record(plan));
    return list;
}

Json parseBufferElongate(const Schema* schema, const eng::DataBuffer& buffer) {
    if (!schema) return Json::object();
    PlanPtr keep;
    // Gives a single record, not a list, and leaves bytes after it unread.
    return Reader(buffer, true).record(planOf(*schema, keep));
}

bool isVariableLength(const Schema& schema) {
    // Looks at the schema's own fields only; counts inside nested records do not make the answer
    // true.
    for (const Field& f : schema.fields) {
        if (f.lenKind == Field::Len::Count || f.lenKind == Field::Len::Auto) return true;
    }
    return false;
}

}  // namespace fw::codec
