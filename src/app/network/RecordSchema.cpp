/*
 * Answers questions about field types from one constant table, and builds schemas that are ready
 * for the codec. The type tests compare enumerator ranges and the table is indexed by enumerator,
 * so both depend on the order in which FieldType is declared.
 */
#include "app/network/RecordSchema.h"

#include <array>

#include "app/network/RecordPlan.h"

namespace fw {

namespace {

struct TypeInfo {
    FieldType type;
    std::string_view name;
    std::size_t unit;
};

// Rows must stand in the order of FieldType, since info() indexes by the enumerator's value:
// UInt16 has the value 5 and finds row 5, unit 2. A new type needs its row at the same place and a
// larger array size.
constexpr std::array<TypeInfo, 23> kTypes{{
    {FieldType::Int8, "Int8", 1},         {FieldType::Int16, "Int16", 2},
    {FieldType::Int32, "Int32", 4},       {FieldType::Int64, "Int64", 8},
    {FieldType::UInt8, "UInt8", 1},       {FieldType::UInt16, "UInt16", 2},
    {FieldType::UInt32, "UInt32", 4},     {FieldType::UInt64, "UInt64", 8},
    {FieldType::Float32, "Float32", 4},   {FieldType::Float64, "Float64", 8},
    {FieldType::Bool8, "Bool8", 1},       {FieldType::Bool16, "Bool16", 2},
    {FieldType::Bool32, "Bool32", 4},     {FieldType::Bool64, "Bool64", 8},
    {FieldType::Char8, "Char8", 1},       {FieldType::Char16, "Char16", 2},
    {FieldType::Char32, "Char32", 4},     {FieldType::Char64, "Char64", 8},
    {FieldType::String8, "String8", 1},   {FieldType::String16, "String16", 2},
    {FieldType::String32, "String32", 4}, {FieldType::String64, "String64", 8},
    {FieldType::Table, "table", 0},
}};

const TypeInfo& info(FieldType t) {
    return kTypes[static_cast<std::size_t>(t)];
}

}  // namespace

std::size_t unitSize(FieldType t) {
    return info(t).unit;
}
std::string_view typeName(FieldType t) {
    return info(t).name;
}

bool isText(FieldType t) {
    // Char8 to Char64 lie outside this range and are handled as unsigned numbers.
    return t >= FieldType::String8 && t <= FieldType::String64;
}
bool isSigned(FieldType t) {
    return t >= FieldType::Int8 && t <= FieldType::Int64;
}
bool isBool(FieldType t) {
    return t >= FieldType::Bool8 && t <= FieldType::Bool64;
}
bool isFloat(FieldType t) {
    return t == FieldType::Float32 || t == FieldType::Float64;
}

std::optional<FieldType> typeByName(std::string_view name) {
    for (const auto& i : kTypes) {
        // The match is exact and case-sensitive: "table" is found, "Table" is not.
        if (i.name == name) return i.type;
    }
    return std::nullopt;
}

SchemaPtr makeSchema(std::string name, std::vector<Field> fields) {
    auto s = std::make_shared<Schema>();
    s->name = std::move(name);
    s->fields = std::move(fields);
    // A nested record given only by name has no `d` yet, so this plan counts it as zero bytes.
    s->plan = compilePlan(*s);
    return s;
}

}  // namespace fw
