/*
 * Turns JSON records into the bytes of a command buffer and back, with a key table as the sole
 * description of the layout. Writing has two stages: the record is first flattened into a list of
 * single values in table order, then the values are pushed one by one by type. Reading walks the
 * same table and recurses into nested tables. Field names are never written, so the order of the
 * table is the format, and nested reads share one buffer whose position moves with every value
 * taken.
 */
#include "app/network/NetHelper.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "Log.h"

namespace fw::NetHelper {

namespace {

std::string typeOf(const Json& field) {
    std::string t = eng::json::getString(field, "t");
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return t;
}

std::string nameOf(const Json& field) {
    return eng::json::getString(field, "k");
}

bool isText(const std::string& type) {
    return type == "string" || type == "tchar";
}

// A negative `s` is raised to 0 before the cast; cast directly, -1 would become an enormous
// unsigned length.
std::size_t textLength(const Json& field) {
    return static_cast<std::size_t>(std::max<std::int64_t>(0, eng::json::getInt(field, "s", 0)));
}

// The number of values the field's shape holds.
std::size_t countOf(const Json& field) {
    // Without `l` the field is one value. A count of 3 gives 3, a negative count gives 0, and the
    // row lengths [3, 2] give 5. Rows that are no numbers add nothing.
    auto l = field.find("l");
    if (l == field.end()) return 1;
    if (l->is_number()) return static_cast<std::size_t>(std::max(0.0, l->get<double>()));
    if (l->is_array()) {
        std::size_t n = 0;
        for (const auto& row : *l)
            n += row.is_number() ? static_cast<std::size_t>(row.get<double>()) : 0;
        return n;
    }
    return 1;
}

// Width of one value times the number of values. A nested table of an int and a word is 4 + 2 = 6
// bytes, so with `l` = 2 it takes 12; a text with `s` = 16 takes 32.
std::size_t fieldSize(const Json& field) {
    std::string type = typeOf(field);
    std::size_t width = 0;
    if (type == "table") {
        width = getKeyTableLen(field.value("d", Json()));
    } else if (isText(type)) {
        width = 2 * textLength(field);
    } else {
        width = CmdData::widthOf(type);
        // A width of 0 marks a type the buffer does not know. Going on would leave the field out
        // of the total without a word.
        if (width == 0) throw std::invalid_argument("unknown type " + type);
    }
    return width * countOf(field);
}

// Points into the record and copies nothing, so the result lives no longer than the record. Null
// stands for both a missing key and a record that is no object.
const Json* member(const Json& record, const std::string& key) {
    if (!record.is_object()) return nullptr;
    auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

// Null goes in and comes out as null, which lets lookups be nested for rows without testing each
// step.
const Json* at(const Json* list, std::size_t i) {
    if (!list || !list->is_array() || i >= list->size()) return nullptr;
    return &(*list)[i];
}

// Walks the table, not the record: keys of the record that the table does not name are ignored. A
// missing plain value still yields an item holding null, so the values after it keep their place.
// A missing table raises instead, as there is nothing to descend into.
void flatten(const Json& record, const Json& keyTable, std::vector<Item>& out) {
    for (const auto& field : keyTable) {
        std::string name = nameOf(field);
        std::string type = typeOf(field);
        const Json* value = member(record, name);
        auto l = field.find("l");
        if (type == "table") {
            if (!value) throw std::invalid_argument("table field " + name + " is missing");
            const Json nested = field.value("d", Json::array());
            if (l != field.end() && l->is_array()) {
                throw std::invalid_argument("table field " + name + " cannot take rows");
            }
            if (l != field.end() && l->is_number()) {
                std::size_t n = countOf(field);
                for (std::size_t i = 0; i < n; ++i) {
                    const Json* element = at(value, i);
                    if (!element) {
                        // Positions in the message count from 1, so index 0 is reported as element
                        // 1.
                        throw std::invalid_argument("table field " + name + " has no element " +
                                                    std::to_string(i + 1));
                    }
                    flatten(*element, nested, out);
                }
            } else {
                flatten(*value, nested, out);
            }
        } else if (isText(type)) {
            out.push_back({name, type, value ? *value : Json(), textLength(field)});
        } else if (l != field.end() && l->is_array()) {
            // Rows go out one after another: `l` = [2, 3] gives the two values of the first row,
            // then the three of the second. A row shorter than its length is filled up with nulls.
            for (std::size_t row = 0; row < l->size(); ++row) {
                std::size_t len = (*l)[row].is_number() ? (*l)[row].get<std::size_t>() : 0;
                for (std::size_t pos = 0; pos < len; ++pos) {
                    const Json* v = at(at(value, row), pos);
                    out.push_back({name, type, v ? *v : Json(), std::nullopt});
                }
            }
        } else if (l != field.end() && l->is_number()) {
            std::size_t n = countOf(field);
            for (std::size_t i = 0; i < n; ++i) {
                const Json* v = at(value, i);
                out.push_back({name, type, v ? *v : Json(), std::nullopt});
            }
        } else {
            out.push_back({name, type, value ? *value : Json(), std::nullopt});
        }
    }
}

void write(CmdData& buffer, const Item& item) {
    if (isText(item.type)) {
        if (!item.length || *item.length == 0) {
            throw std::invalid_argument("text field " + item.name + " has no length");
        }
        std::string text = item.value.is_string() ? item.value.get<std::string>() : std::string();
        buffer.pushstring(text, *item.length);
        return;
    }
    // Null or a value of the wrong kind is logged and written as 0 rather than skipped; skipping
    // it would shift every later field.
    if (!item.value.is_number() && !item.value.is_boolean()) {
        log("field not filled: " + item.name);
        buffer.push(item.type, 0);
        return;
    }
    // Whole numbers take the integer path because a double is exact only up to 2^53:
    // 9007199254740993 would turn into 9007199254740992.
    if (item.type == "llong" && item.value.is_number_integer()) {
        buffer.pushInt64(item.value.get<std::int64_t>());
        return;
    }
    double v =
        item.value.is_boolean() ? (item.value.get<bool>() ? 1 : 0) : item.value.get<double>();
    buffer.push(item.type, v);
}

// Calls read_netdata for a nested table, which comes back here for the inner fields; the depth of
// the recursion is that of the key table.
Json readOne(CmdData& buffer, const Json& field) {
    std::string type = typeOf(field);
    if (type == "table") return read_netdata(field.value("d", Json::array()), buffer);
    if (isText(type)) {
        auto s = field.find("s");
        if (s != field.end() && s->is_number()) return buffer.readstring(textLength(field));
        return buffer.readstring();
    }
    if (type == "llong") return buffer.readInt64().getvalue();
    if (type == "bool") return buffer.read(type).value_or(0) != 0;
    auto v = buffer.read(type);
    if (!v) {
        throw std::invalid_argument("field " + nameOf(field) + " has the unknown type " + type);
    }
    if (type == "float" || type == "double") return *v;
    // Types other than float and double end up as whole numbers in the record, a score included.
    return static_cast<std::int64_t>(*v);
}

}  // namespace

std::size_t getKeyTableLen(const Json& keyTable) {
    if (!keyTable.is_array()) return 0;
    std::size_t size = 0;
    for (const auto& field : keyTable) size += fieldSize(field);
    return size;
}

CmdData create_netdata(const Json& keyTable) {
    return CmdData::create(keyTable.is_array() ? getKeyTableLen(keyTable) : 0);
}

std::vector<Item> sortDataHelper(const Json& record, const Json& keyTable) {
    std::vector<Item> out;
    if (keyTable.is_array()) flatten(record, keyTable, out);
    return out;
}

CmdData createProtocalData(const Json& record, const Json& keyTable,
                           std::optional<CmdData> buffer) {
    // The buffer is held by value, so a caller hands it over and gets it back as the result.
    if (!keyTable.is_array()) return buffer ? std::move(*buffer) : CmdData::create();
    std::vector<Item> items = sortDataHelper(record, keyTable);
    // An empty key table lands here, as does one whose shapes all count zero values. The record is
    // flattened before a new buffer is sized.
    if (items.empty()) throw std::invalid_argument("消息封装错误！！");
    CmdData out = buffer ? std::move(*buffer) : create_netdata(keyTable);
    for (const auto& item : items) write(out, item);
    return out;
}

// Every call of `readOne` consumes bytes, so the calls must run in layout order. The presence of
// `l` decides the form of the result: without it the bare value, with `l` = 1 a list of one.
Json readTableHelper(const Json& field, const std::function<Json()>& readOne) {
    auto l = field.find("l");
    if (l == field.end()) return readOne();
    Json out = Json::array();
    if (l->is_array()) {
        for (const auto& row : *l) {
            Json values = Json::array();
            std::size_t len = row.is_number() ? row.get<std::size_t>() : 0;
            for (std::size_t i = 0; i < len; ++i) values.push_back(readOne());
            out.push_back(std::move(values));
        }
        return out;
    }
    std::size_t n = countOf(field);
    for (std::size_t i = 0; i < n; ++i) out.push_back(readOne());
    return out;
}

Json read_netdata(const Json& keyTable, CmdData& buffer) {
    Json record = Json::object();
    if (!keyTable.is_array()) return record;
    for (const auto& field : keyTable) {
        // When two fields share a name, both are read from the buffer and the later value replaces
        // the earlier.
        record[nameOf(field)] = readTableHelper(field, [&] { return readOne(buffer, field); });
    }
    return record;
}

Json GetProtocalData(CmdData& buffer, const Json& keyTable) {
    std::size_t length = buffer.getlen();
    if (length == 0) return Json::object();
    std::size_t size = getKeyTableLen(keyTable);
    if (length < size) {
        log("Server data is too short!!!!");
        return read_netdata(keyTable, buffer);
    }
    // The zero test comes first because a remainder by 0 is undefined. With records of 6 bytes, a
    // length of 20 is logged and read as a single record.
    if (size == 0 || length % size != 0) {
        log("Server data is too long!!!", length, size);
        return read_netdata(keyTable, buffer);
    }
    std::size_t count = length / size;
    // One record is returned bare, not as a list of one: 6 bytes give an object, 18 bytes a list
    // of three. Callers have to accept both forms.
    if (count == 1) return read_netdata(keyTable, buffer);
    Json list = Json::array();
    for (std::size_t i = 0; i < count; ++i) list.push_back(read_netdata(keyTable, buffer));
    return list;
}

namespace {

std::vector<std::uint8_t> bytesOf(CmdData buffer, std::size_t width) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < width; ++i) {
        // Inserting at the front reverses the order: bytes read as a, b, c, d come back as d, c,
        // b, a.
        out.insert(out.begin(), static_cast<std::uint8_t>(buffer.read("byte").value_or(0)));
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> Int2Bytes(double n) {
    CmdData buffer = CmdData::create(4);
    buffer.push("int", n);
    return bytesOf(std::move(buffer), 4);
}

std::vector<std::uint8_t> Score2Bytes(double n) {
    CmdData buffer = CmdData::create(8);
    buffer.push("score", n);
    return bytesOf(std::move(buffer), 8);
}

}  // namespace fw::NetHelper
