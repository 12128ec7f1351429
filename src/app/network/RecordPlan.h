// A record schema compiled once for the codec: each field's kind, width, element count and
// place in the record are resolved when the schema is made (or when the schema table is
// built), and the fields that give counts and variants are found by position, so that
// encoding and decoding walk a flat list of steps with no look-ups by name.
//
// The layout "with no data" is the one a fixed-size reply is read with: a count field or
// "auto" gives one element (no units of text), and a variant chosen by a field's value
// gives nothing. A record whose size never depends on its data is written at that layout
// without being sized first, and one that a variable-length reply reads no differently is
// read at it with a single bounds check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/network/RecordSchema.h"
#include "engine/base/Json.h"

namespace fw {

struct RecordPlan;
using PlanPtr = std::shared_ptr<const RecordPlan>;

struct PlanStep {
    enum class Kind : std::uint8_t {
        Scalar,  // one number or truth value
        Text,    // a text of `unit`-byte units
        Record,  // one nested record (or a variant)
        List,    // numbers or records, `count` of them in a flat list
        Grid,    // numbers or records in nested lists of `dims`
    };

    // How a number's bits are read and written.
    enum class Number : std::uint8_t { Unsigned, Signed, Truth, Float32, Float64 };

    std::string key;
    FieldType type = FieldType::UInt8;
    Kind kind = Kind::Scalar;
    Number number = Number::Unsigned;
    Field::Len len = Field::Len::One;
    // Bytes per unit of a number or a text; 0 for records.
    std::size_t unit = 0;
    // Elements (units for texts) that the schema fixes: 1 for one value, the length, or
    // the product of the dimensions. Counted fields have 1 here.
    std::size_t count = 1;
    std::vector<std::size_t> dims;

    // A counted field: the field that counts it, by name and, when it is a field of the
    // same record, by position (-1 otherwise).
    std::string countKey;
    int countStep = -1;

    // The nested record, or the candidates of a variant chosen by position (from 1): the
    // fixed position, or the value of the selector field (by name and by position).
    PlanPtr sub;
    bool variant = false;
    std::vector<PlanPtr> variants;
    std::optional<std::size_t> selectorPos;
    std::string selectorKey;
    int selectorStep = -1;

    // A variable-length record ends after this field when it is not zero.
    bool stop = false;

    // The layout with no data: where the field starts in the record, its units or
    // elements, its bytes and the record it holds.
    std::size_t at = 0;
    std::size_t fixedCount = 1;
    std::size_t fixedBytes = 0;
    const RecordPlan* fixedSub = nullptr;

    bool isTable() const { return type == FieldType::Table; }
};

struct RecordPlan {
    std::vector<PlanStep> steps;
    // Every step by key (a stable order: steps of one key stay in schema order), whether
    // each has the key of the one before it, and the last step of each key (what a decoded
    // record keeps).
    std::vector<std::uint16_t> byKey;
    std::vector<std::uint8_t> repeatsKey;
    std::vector<std::uint16_t> lastOfKey;
    // The bytes of the layout with no data, and the least bytes a variable-length reply's
    // record can take.
    std::size_t size = 0;
    std::size_t minSize = 0;
    // The size of a request depends on its data: a count field, "auto" or a variant chosen
    // by a field's value, here or in a record inside.
    bool sizedByData = false;
    // A variable-length reply reads it at the layout with no data.
    bool readsFixed = true;
    // A size of the layout lies over the limit of one record.
    bool tooLarge = false;
    // About how many values (the record, its members, the elements of its lists and the
    // records inside) a record read at the layout with no data makes: what decoding it
    // costs.
    std::size_t values = 1;
    // The members a record read at the layout with no data has, without their values (the
    // records inside included; numbers, truth values and texts as zeros and empty texts of
    // their own type): copied whole, it takes its values in key order, each member found by
    // stepping to the next, none placed by comparing keys, and numbers and texts stored in
    // place.
    eng::Json shape = eng::Json::object();
};

// Compiles `schema` and, once each, the records inside it that have no plan yet.
PlanPtr compilePlan(const Schema& schema);

// Compiles the schemas of a table whose nested records refer to each other: a record
// named by several others is compiled once. A record that holds itself is refused
// (std::logic_error).
class PlanCompiler {
  public:
    PlanPtr compile(const Schema& schema);

  private:
    PlanPtr planOf(const Schema* nested);

    std::unordered_map<const Schema*, PlanPtr> done_;
    std::unordered_set<const Schema*> open_;
};

}  // namespace fw
