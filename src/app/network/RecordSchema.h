// Record schemas of the socket protocol: an ordered list of field descriptors, each with
// a name (`k`), a type (`t`), a length or count (`l`), a nested record (`d`) and a variant
// selector (`i`). Records travel packed: the fields follow each other in schema order,
// with no alignment and no gaps. The builders below make descriptors in one line:
//   U32("code"), Str8("msg", 200), Str8("stream").len("stream_size"), Rec("role", "role_info_t")
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum class FieldType : std::uint8_t {
    Int8,
    Int16,
    Int32,
    Int64,
    UInt8,
    UInt16,
    UInt32,
    UInt64,
    Float32,
    Float64,
    Bool8,
    Bool16,
    Bool32,
    Bool64,
    Char8,
    Char16,
    Char32,
    Char64,
    String8,
    String16,
    String32,
    String64,
    Table,
};

// Bytes per unit of the type; 0 for "table" (the nested record's size).
std::size_t unitSize(FieldType t);
bool isText(FieldType t);
bool isSigned(FieldType t);
bool isBool(FieldType t);
bool isFloat(FieldType t);
// The type's name as the protocol writes it ("UInt32", "String8", "table").
std::string_view typeName(FieldType t);
std::optional<FieldType> typeByName(std::string_view name);

struct Schema;
using SchemaPtr = std::shared_ptr<const Schema>;
struct RecordPlan;

struct Field {
    // What `l` says: one value; a number (a text's width in units, or an array's length);
    // a list of dimensions (replies only); the name of an earlier count field of the same
    // record (variable length); "auto" (the count comes from the value; requests only).
    enum class Len : std::uint8_t { One, Fixed, Dims, Count, Auto };

    std::string k;
    FieldType t = FieldType::UInt8;
    Len lenKind = Len::One;
    std::size_t n = 0;
    std::vector<std::size_t> dims;
    std::string countField;
    // The nested record; before the table is resolved, its name.
    SchemaPtr d;
    std::string dName;
    // A variant: the candidates, chosen by position from 1, by the value of an earlier
    // field of the same record or by a fixed position.
    std::vector<SchemaPtr> variants;
    std::string selector;
    std::optional<std::size_t> selectorPos;

    Field& len(std::size_t count) {
        lenKind = Len::Fixed;
        n = count;
        return *this;
    }
    Field& len(std::string field) {
        lenKind = Len::Count;
        countField = std::move(field);
        return *this;
    }
    Field& lenAuto() {
        lenKind = Len::Auto;
        return *this;
    }
    Field& dim(std::vector<std::size_t> sizes) {
        lenKind = Len::Dims;
        dims = std::move(sizes);
        return *this;
    }
    Field& variant(std::string selectorField, std::vector<SchemaPtr> candidates) {
        t = FieldType::Table;
        selector = std::move(selectorField);
        variants = std::move(candidates);
        return *this;
    }
    Field& variantAt(std::size_t position, std::vector<SchemaPtr> candidates) {
        t = FieldType::Table;
        selectorPos = position;
        variants = std::move(candidates);
        return *this;
    }
    bool isVariant() const { return !variants.empty() || !selector.empty() || selectorPos; }
};

struct Schema {
    std::string name;
    std::vector<Field> fields;
    // The fields compiled for the codec (app/network/RecordPlan.h): set by makeSchema and by
    // the schema table once its names are resolved; a schema without one is compiled
    // whenever it is used.
    std::shared_ptr<const RecordPlan> plan;
};

// A schema with its plan (nested records given by name stay unresolved).
SchemaPtr makeSchema(std::string name, std::vector<Field> fields);

// ---- builders
inline Field field(std::string k, FieldType t) {
    Field f;
    f.k = std::move(k);
    f.t = t;
    return f;
}
inline Field I8(std::string k) {
    return field(std::move(k), FieldType::Int8);
}
inline Field I16(std::string k) {
    return field(std::move(k), FieldType::Int16);
}
inline Field I32(std::string k) {
    return field(std::move(k), FieldType::Int32);
}
inline Field I64(std::string k) {
    return field(std::move(k), FieldType::Int64);
}
inline Field U8(std::string k) {
    return field(std::move(k), FieldType::UInt8);
}
inline Field U16(std::string k) {
    return field(std::move(k), FieldType::UInt16);
}
inline Field U32(std::string k) {
    return field(std::move(k), FieldType::UInt32);
}
inline Field U64(std::string k) {
    return field(std::move(k), FieldType::UInt64);
}
inline Field F32(std::string k) {
    return field(std::move(k), FieldType::Float32);
}
inline Field F64(std::string k) {
    return field(std::move(k), FieldType::Float64);
}
inline Field B8(std::string k) {
    return field(std::move(k), FieldType::Bool8);
}
// A text of `width` bytes; without a width, give one with len().
inline Field Str8(std::string k) {
    return field(std::move(k), FieldType::String8);
}
inline Field Str8(std::string k, std::size_t width) {
    return Str8(std::move(k)).len(width);
}
// A nested record named in the schema table.
inline Field Rec(std::string k, std::string record) {
    Field f = field(std::move(k), FieldType::Table);
    f.dName = std::move(record);
    return f;
}
// A nested record given directly.
inline Field Rec(std::string k, SchemaPtr record) {
    Field f = field(std::move(k), FieldType::Table);
    f.d = std::move(record);
    return f;
}

}  // namespace fw
