/*
 * Turns a schema's field list into a flat plan of steps whose kinds, widths, counts and offsets
 * are settled before a record is read or written. The compiler makes one step per field, compiling
 * nested records on the way, then finds count and selector fields by position, which needs the
 * full list of steps. In that same pass each step is laid out in schema order, moving the running
 * offset and the record's totals. The key order and the shape copied by decoding come last. Sizes
 * over the record limit are held just above it and set a flag.
 */
#include "app/network/RecordPlan.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "engine/net/Framing.h"

namespace fw {

namespace {

constexpr std::size_t kMaxRecord = eng::kMaxPayload;
// Sizes over the limit are kept just above it.
constexpr std::size_t kOver = kMaxRecord + 1;

// Divides before multiplying, so the check itself cannot overflow. With a limit of 100 and a = 3,
// 100 / 3 is 33: b = 33 gives 99, b = 34 sets `over`. The flag is never cleared here, so one flag
// can gather a whole record's sums.
std::size_t mul(std::size_t a, std::size_t b, bool& over) {
    if (a != 0 && b > kMaxRecord / a) {
        over = true;
        return kOver;
    }
    return a * b;
}

std::size_t add(std::size_t a, std::size_t b, bool& over) {
    // The first test keeps kMaxRecord - a from wrapping when a is already kOver from an earlier
    // step.
    if (a > kMaxRecord || b > kMaxRecord - a) {
        over = true;
        return kOver;
    }
    return a + b;
}

PlanStep::Kind kindOf(const Field& f) {
    // A text's length is its width in units, so it is Text whatever its length kind.
    if (isText(f.t)) return PlanStep::Kind::Text;
    switch (f.lenKind) {
        case Field::Len::One:
            return f.t == FieldType::Table ? PlanStep::Kind::Record : PlanStep::Kind::Scalar;
        case Field::Len::Dims:
            // One dimension reads as a flat list; only two or more need nesting.
            return f.dims.size() > 1 ? PlanStep::Kind::Grid : PlanStep::Kind::List;
        default:
            return PlanStep::Kind::List;
    }
}

PlanStep::Number numberOf(FieldType t) {
    if (t == FieldType::Float32) return PlanStep::Number::Float32;
    if (t == FieldType::Float64) return PlanStep::Number::Float64;
    if (isBool(t)) return PlanStep::Number::Truth;
    return isSigned(t) ? PlanStep::Number::Signed : PlanStep::Number::Unsigned;
}

int firstStepOf(const std::vector<PlanStep>& steps, const std::string& key) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].key == key) return static_cast<int>(i);
    }
    return -1;
}

// Counts of values stop at the largest size, far beyond any limit that reads them.
std::size_t valuesTimes(std::size_t a, std::size_t b) {
    constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
    return a != 0 && b > kMost / a ? kMost : a * b;
}
std::size_t valuesPlus(std::size_t a, std::size_t b) {
    constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
    return b > kMost - a ? kMost : a + b;
}

// The values a step read at the layout with no data makes.
std::size_t valuesOf(const PlanStep& s) {
    const std::size_t one = s.fixedSub ? s.fixedSub->values : 1;
    if (s.kind != PlanStep::Kind::List && s.kind != PlanStep::Kind::Grid) return one;
    // The extra one is the list itself: 3 records of 5 values each make 1 + 3 * 5 = 16.
    return valuesPlus(1, valuesTimes(s.fixedCount, one));
}

// What the record holds with no data: the candidate at the fixed position, else nothing.
const RecordPlan* chosenWithoutData(const PlanStep& s) {
    if (!s.variant) return s.sub.get();
    // Positions start at 1, so position 2 takes variants[1], while 0 or a position past the
    // candidates holds nothing.
    if (!s.selectorPos || *s.selectorPos < 1 || *s.selectorPos > s.variants.size()) return nullptr;
    return s.variants[*s.selectorPos - 1].get();
}

// The least bytes one element of the step takes (what a variable-length reply checks a
// count against).
std::size_t minElement(const PlanStep& s) {
    if (!s.isTable()) return s.unit;
    if (!s.variant) return s.sub ? s.sub->minSize : 0;
    if (s.variants.empty()) return 0;
    std::size_t least = kMaxRecord;
    // Candidates of at least 8 and 12 bytes give 8; an empty candidate takes no bytes and brings
    // the least down to 0.
    for (const auto& v : s.variants) least = std::min(least, v ? v->minSize : 0);
    return least;
}

// Lays the step out with no data and folds it into the record's totals.
void layOut(PlanStep& s, RecordPlan& p, std::size_t& at) {
    const bool counted = s.len == Field::Len::Count || s.len == Field::Len::Auto;
    s.at = at;
    s.fixedSub = s.isTable() ? chosenWithoutData(s) : nullptr;
    // A counted text starts empty, but a counted list keeps one element. A U32 counter followed by
    // a counted U32 list gives size 4 + 4 = 8 and minSize 4, as the list may turn out empty.
    s.fixedCount = counted && s.kind == PlanStep::Kind::Text ? 0 : s.count;
    if (s.isTable()) {
        s.fixedBytes = s.fixedSub ? mul(s.fixedSub->size, s.fixedCount, p.tooLarge) : 0;
    } else {
        s.fixedBytes = mul(s.unit, s.fixedCount, p.tooLarge);
    }
    at = add(at, s.fixedBytes, p.tooLarge);
    p.values = valuesPlus(p.values, valuesOf(s));
    p.minSize = add(p.minSize, counted ? 0 : mul(minElement(s), s.count, p.tooLarge), p.tooLarge);

    const bool bySelector = s.variant && !s.selectorPos;
    const bool posMissing = s.variant && s.selectorPos && !s.fixedSub;
    const RecordPlan* in = s.fixedSub;
    p.sizedByData = p.sizedByData || counted || bySelector || (in && in->sizedByData);
    // Stricter than sizedByData: a fixed position without a record and a stop field also rule out
    // the single-check read, though neither makes a request's size depend on its data.
    p.readsFixed = p.readsFixed && !counted && !bySelector && !posMissing && !s.stop &&
                   (!in || in->readsFixed);
    // No elements of an oversized record take no bytes, so they do not mark this one.
    p.tooLarge = p.tooLarge || (in && in->tooLarge && s.fixedCount > 0);
}

// Keys b, a, b give byKey 1, 0, 2, repeatsKey 0, 0, 1 and lastOfKey 1, 2. The sort must be stable:
// the last step of a key has to be the last in the schema.
void sortKeys(RecordPlan& p) {
    p.byKey.resize(p.steps.size());
    std::iota(p.byKey.begin(), p.byKey.end(), std::uint16_t{0});
    std::stable_sort(p.byKey.begin(), p.byKey.end(), [&](std::uint16_t a, std::uint16_t b) {
        return p.steps[a].key < p.steps[b].key;
    });
    for (std::size_t i = 0; i < p.byKey.size(); ++i) {
        p.repeatsKey.push_back(i > 0 && p.steps[p.byKey[i - 1]].key == p.steps[p.byKey[i]].key);
        const bool last =
            i + 1 == p.byKey.size() || p.steps[p.byKey[i + 1]].key != p.steps[p.byKey[i]].key;
        if (last) p.lastOfKey.push_back(p.byKey[i]);
    }
}

// A number of the step's kind: the reader then stores its bits in place.
eng::Json zeroOf(PlanStep::Number n) {
    // Json keeps signed and unsigned numbers as distinct types, hence a zero for each.
    switch (n) {
        case PlanStep::Number::Unsigned:
            return eng::Json::number_unsigned_t{0};
        case PlanStep::Number::Signed:
            return eng::Json::number_integer_t{0};
        case PlanStep::Number::Truth:
            return false;
        case PlanStep::Number::Float32:
        case PlanStep::Number::Float64:
            break;
    }
    return eng::Json::number_float_t{0};
}

void shapeOf(RecordPlan& p) {
    eng::Json::object_t& members = p.shape.get_ref<eng::Json::object_t&>();
    for (std::uint16_t i : p.lastOfKey) {
        const PlanStep& s = p.steps[i];
        eng::Json value;
        if (s.kind == PlanStep::Kind::Record) {
            value = s.fixedSub ? s.fixedSub->shape : eng::Json::object();
        } else if (s.kind == PlanStep::Kind::Scalar) {
            value = zeroOf(s.number);
        } else if (s.kind == PlanStep::Kind::Text) {
            value = eng::Json::string_t();
        }
        // lastOfKey is in key order, so each member belongs at the end and needs no search. Lists
        // and grids go in as null.
        members.emplace_hint(members.end(), s.key, std::move(value));
    }
}

}  // namespace

PlanPtr PlanCompiler::planOf(const Schema* nested) {
    if (!nested) return nullptr;
    if (nested->plan) return nested->plan;
    return compile(*nested);
}

PlanPtr PlanCompiler::compile(const Schema& schema) {
    // Keyed by address, so the schemas must stay alive and in place while the compiler is in use.
    if (auto it = done_.find(&schema); it != done_.end()) return it->second;
    // open_ holds the schemas still being compiled. Meeting one again means a cycle, such as A
    // holding B holding A, which would recurse without end.
    if (!open_.insert(&schema).second) {
        throw std::logic_error("record " + schema.name + " holds itself");
    }
    // byKey and lastOfKey store positions in 16 bits.
    if (schema.fields.size() > std::numeric_limits<std::uint16_t>::max()) {
        throw std::logic_error("record " + schema.name + " has too many fields");
    }
    auto p = std::make_shared<RecordPlan>();
    p->steps.reserve(schema.fields.size());
    for (const Field& f : schema.fields) {
        PlanStep s;
        s.key = f.k;
        s.type = f.t;
        s.kind = kindOf(f);
        s.number = numberOf(f.t);
        s.len = f.lenKind;
        s.unit = unitSize(f.t);
        if (f.lenKind == Field::Len::Fixed) s.count = f.n;
        if (f.lenKind == Field::Len::Dims) {
            s.dims = f.dims;
            // Dimensions 3 and 4 give 1 * 3 * 4 = 12 elements.
            for (std::size_t d : f.dims) s.count = mul(s.count, d, p->tooLarge);
        }
        s.countKey = f.countField;
        s.sub = planOf(f.d.get());
        s.variant = f.isVariant();
        for (const auto& v : f.variants) s.variants.push_back(planOf(v.get()));
        s.selectorPos = f.selectorPos;
        s.selectorKey = f.selector;
        // The stop rule hangs on this field name alone; renaming the field in a schema turns it
        // off.
        s.stop = f.k == "video_err_err";
        p->steps.push_back(std::move(s));
    }
    std::size_t at = 0;
    for (PlanStep& s : p->steps) {
        if (s.len == Field::Len::Count) s.countStep = firstStepOf(p->steps, s.countKey);
        if (s.variant && !s.selectorPos) s.selectorStep = firstStepOf(p->steps, s.selectorKey);
        layOut(s, *p, at);
    }
    p->size = at;
    sortKeys(*p);
    // Needs lastOfKey from sortKeys, and the nested plans, whose shapes it copies.
    shapeOf(*p);
    open_.erase(&schema);
    done_.emplace(&schema, p);
    return p;
}

PlanPtr compilePlan(const Schema& schema) {
    return PlanCompiler().compile(schema);
}

}  // namespace fw
