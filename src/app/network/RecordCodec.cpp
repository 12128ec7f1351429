#include "app/network/RecordCodec.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/net/Framing.h"

namespace fw::codec {

namespace {

// No record is larger than one frame.
constexpr std::size_t kMaxRecord = eng::kMaxPayload;

const Json* member(const Json* record, const std::string& key) {
    if (!record || !record->is_object()) return nullptr;
    auto it = record->find(key);
    if (it == record->end() || it->is_null()) return nullptr;
    return &*it;
}

const Json* element(const Json* list, std::size_t i) {
    if (!list || !list->is_array() || i >= list->size()) return nullptr;
    const Json& e = (*list)[i];
    return e.is_null() ? nullptr : &e;
}

std::size_t checkedMul(std::size_t a, std::size_t b, const std::string& k) {
    if (a != 0 && b > kMaxRecord / a) throw CodecError(k + ": record over the size limit");
    return a * b;
}

std::size_t checkedAdd(std::size_t a, std::size_t b) {
    if (b > kMaxRecord - std::min(a, kMaxRecord)) throw CodecError("record over the size limit");
    return a + b;
}

// A whole number from a record value (numbers, truth values and texts of digits).
std::int64_t asSigned(const Json* v, const std::string& k) {
    if (!v) return 0;
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_number_unsigned()) return static_cast<std::int64_t>(v->get<std::uint64_t>());
    if (v->is_number_integer()) return v->get<std::int64_t>();
    if (v->is_number_float()) {
        double d = v->get<double>();
        if (std::isnan(d)) return 0;
        if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
        if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(d);
    }
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        std::int64_t out = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        if (ec == std::errc() && p == s.data() + s.size()) return out;
        std::uint64_t u = 0;
        auto [pu, ecu] = std::from_chars(s.data(), s.data() + s.size(), u);
        if (ecu == std::errc() && pu == s.data() + s.size()) return static_cast<std::int64_t>(u);
    }
    throw CodecError(k + " is not number type");
}

double asFloat(const Json* v, const std::string& k) {
    if (!v) return 0.0;
    if (v->is_number()) return v->get<double>();
    if (v->is_boolean()) return v->get<bool>() ? 1.0 : 0.0;
    return static_cast<double>(asSigned(v, k));
}

const Schema* chooseSchema(const Field& f, const Json* record) {
    if (!f.isVariant()) return f.d.get();
    std::int64_t pos = 0;
    if (f.selectorPos) {
        pos = static_cast<std::int64_t>(*f.selectorPos);
    } else if (const Json* sel = member(record, f.selector); sel && sel->is_number()) {
        pos = sel->get<std::int64_t>();
    }
    if (pos < 1 || static_cast<std::size_t>(pos) > f.variants.size()) return nullptr;
    return f.variants[static_cast<std::size_t>(pos) - 1].get();
}

// The count a request resolves for `l`, from the record's data and the field's value.
std::size_t requestCount(const Field& f, const Json* record, const Json* value) {
    auto fromValue = [&]() -> std::size_t {
        if (isText(f.t))
            return value && value->is_string() ? value->get_ref<const std::string&>().size() : 0;
        if (value && value->is_array()) return std::max<std::size_t>(value->size(), 1);
        return 1;
    };
    std::size_t count = 1;
    switch (f.lenKind) {
        case Field::Len::One:
            return 1;
        case Field::Len::Fixed:
            return f.n;
        case Field::Len::Dims:
            for (std::size_t d : f.dims) count = checkedMul(count, d, f.k);
            return count;
        case Field::Len::Count:
            if (const Json* c = member(record, f.countField); c && c->is_number()) {
                std::int64_t v = asSigned(c, f.countField);
                if (v < 0 || static_cast<std::uint64_t>(v) > kMaxRecord) {
                    throw CodecError(f.k + ": count out of range");
                }
                return static_cast<std::size_t>(v);
            }
            return fromValue();
        case Field::Len::Auto:
            return fromValue();
    }
    return count;
}

std::size_t sizeRecord(const Schema& s, const Json* data);

std::size_t sizeField(const Field& f, const Json* record) {
    const Json* value = member(record, f.k);
    const std::size_t count = requestCount(f, record, value);
    if (f.t != FieldType::Table) return checkedMul(unitSize(f.t), count, f.k);
    const Schema* sub = chooseSchema(f, record);
    if (!sub) return 0;
    if (f.lenKind == Field::Len::One) return sizeRecord(*sub, value);
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i)
        total = checkedAdd(total, sizeRecord(*sub, element(value, i)));
    return total;
}

std::size_t sizeRecord(const Schema& s, const Json* data) {
    std::size_t total = 0;
    for (const Field& f : s.fields) total = checkedAdd(total, sizeField(f, data));
    return total;
}

// ---- writing

void writeScalar(FieldType t, const Json* v, const std::string& k, eng::DataBuffer& buf,
                 std::size_t& off) {
    const std::size_t unit = unitSize(t);
    if (isFloat(t)) {
        const double d = asFloat(v, k);
        if (t == FieldType::Float32) {
            buf.setFloat32(off, static_cast<float>(d));
        } else {
            buf.setFloat64(off, d);
        }
    } else if (isBool(t)) {
        buf.setBool(off, unit, v && (v->is_boolean() ? v->get<bool>() : asSigned(v, k) != 0));
    } else {
        buf.setSigned(off, unit, asSigned(v, k));
    }
    off += unit;
}

void flatten(const Json* v, std::vector<const Json*>& out) {
    if (!v || !v->is_array()) {
        out.push_back(v);
        return;
    }
    for (const Json& e : *v) flatten(&e, out);
}

void writeRecord(const Schema& s, const Json* data, eng::DataBuffer& buf, std::size_t& off) {
    for (const Field& f : s.fields) {
        const Json* v = member(data, f.k);
        if (f.t == FieldType::Table) {
            const Schema* sub = chooseSchema(f, data);
            if (!sub) continue;
            if (f.lenKind == Field::Len::One) {
                writeRecord(*sub, v, buf, off);
                continue;
            }
            const std::size_t n = requestCount(f, data, v);
            for (std::size_t i = 0; i < n; ++i) writeRecord(*sub, element(v, i), buf, off);
        } else if (isText(f.t)) {
            if (v && !v->is_string()) throw CodecError(f.k + " is not string type");
            const std::size_t units = requestCount(f, data, v);
            buf.setString(off, unitSize(f.t), units, v ? v->get_ref<const std::string&>() : "");
            off += unitSize(f.t) * units;
        } else if (f.lenKind == Field::Len::Dims) {
            // Nested lists, or one flat list, in payload order.
            std::vector<const Json*> flat;
            flatten(v, flat);
            const std::size_t n = requestCount(f, data, v);
            for (std::size_t i = 0; i < n; ++i) {
                writeScalar(f.t, i < flat.size() ? flat[i] : nullptr, f.k, buf, off);
            }
        } else if (f.lenKind != Field::Len::One) {
            const std::size_t n = requestCount(f, data, v);
            for (std::size_t i = 0; i < n; ++i) writeScalar(f.t, element(v, i), f.k, buf, off);
        } else {
            writeScalar(f.t, v, f.k, buf, off);
        }
    }
}

// ---- reading

Json readScalar(FieldType t, const eng::DataBuffer& buf, std::size_t& off) {
    const std::size_t unit = unitSize(t);
    Json out;
    if (t == FieldType::Float32) {
        out = static_cast<double>(buf.getFloat32(off));
    } else if (t == FieldType::Float64) {
        out = buf.getFloat64(off);
    } else if (isBool(t)) {
        out = buf.getBool(off, unit);
    } else if (isSigned(t)) {
        out = buf.getSigned(off, unit);
    } else {
        out = buf.getUnsigned(off, unit);
    }
    off += unit;
    return out;
}

class Reader {
  public:
    Reader(const eng::DataBuffer& buf, bool variable) : buf_(buf), variable_(variable) {}

    Json record(const Schema& s, std::size_t& off) {
        Json out = Json::object();
        for (const Field& f : s.fields) {
            Json v = value(f, out, off);
            const bool stop = variable_ && f.k == "video_err_err" && isNonZero(v);
            out[f.k] = std::move(v);
            if (stop) break;
        }
        return out;
    }

  private:
    static bool isNonZero(const Json& v) {
        if (v.is_boolean()) return v.get<bool>();
        if (v.is_number()) return v.get<double>() != 0.0;
        return false;
    }

    std::size_t remaining(std::size_t off) const {
        return off < buf_.getSize() ? buf_.getSize() - off : 0;
    }

    // The count a reply field has: fixed by the schema, or read before it (variable
    // length only). A fixed-size record has no data to read counts from.
    std::size_t count(const Field& f, const Json& soFar) const {
        switch (f.lenKind) {
            case Field::Len::One:
                return 1;
            case Field::Len::Fixed:
                return f.n;
            case Field::Len::Dims: {
                std::size_t c = 1;
                for (std::size_t d : f.dims) c = checkedMul(c, d, f.k);
                return c;
            }
            case Field::Len::Count:
            case Field::Len::Auto:
                if (!variable_) return isText(f.t) ? 0 : 1;
                break;
        }
        if (f.lenKind == Field::Len::Auto) throw CodecError(f.k + ": \"auto\" in a reply");
        auto it = soFar.find(f.countField);
        if (it == soFar.end() || !it->is_number_integer()) {
            throw CodecError(f.k + ": count field " + f.countField + " not read");
        }
        if (it->is_number_unsigned()) {
            const std::uint64_t c = it->get<std::uint64_t>();
            if (c > kMaxRecord) throw CodecError(f.k + ": count beyond the payload");
            return static_cast<std::size_t>(c);
        }
        const std::int64_t c = it->get<std::int64_t>();
        if (c < 0 || static_cast<std::uint64_t>(c) > kMaxRecord) {
            throw CodecError(f.k + ": count beyond the payload");
        }
        return static_cast<std::size_t>(c);
    }

    // The least bytes one element of the field takes.
    static std::size_t minSize(const Field& f);
    static std::size_t minSize(const Schema& s) {
        std::size_t total = 0;
        for (const Field& f : s.fields) total = checkedAdd(total, minSize(f));
        return total;
    }

    Json value(const Field& f, const Json& soFar, std::size_t& off) {
        const std::size_t unit = unitSize(f.t);
        if (isText(f.t)) {
            std::size_t units = count(f, soFar);
            if (f.lenKind == Field::Len::Count) units /= unit;  // the count field counts bytes
            if (units > remaining(off) / unit) throw CodecError(f.k + ": text beyond the payload");
            Json text = buf_.getString(off, unit, units);
            off += unit * units;
            return text;
        }
        const Schema* sub = f.t == FieldType::Table ? pick(f, soFar) : nullptr;
        if (f.lenKind == Field::Len::One) {
            if (f.t == FieldType::Table) return sub ? record(*sub, off) : Json::object();
            return readScalar(f.t, buf_, off);
        }
        const std::size_t n = count(f, soFar);
        const std::size_t each = sub ? minSize(*sub) : unit;
        if (f.t == FieldType::Table && !sub) return Json::array();
        // Elements that take no bytes are still bounded by the payload's size.
        if (n > remaining(off) / std::max<std::size_t>(each, 1)) {
            throw CodecError(f.k + ": count beyond the payload");
        }
        auto one = [&]() { return sub ? record(*sub, off) : readScalar(f.t, buf_, off); };
        if (f.lenKind == Field::Len::Dims && f.dims.size() > 1) return nested(f.dims, 0, one);
        Json list = Json::array();
        for (std::size_t i = 0; i < n; ++i) list.push_back(one());
        return list;
    }

    template <class One>
    Json nested(const std::vector<std::size_t>& dims, std::size_t level, One& one) {
        Json list = Json::array();
        for (std::size_t i = 0; i < dims[level]; ++i) {
            list.push_back(level + 1 == dims.size() ? one() : nested(dims, level + 1, one));
        }
        return list;
    }

    const Schema* pick(const Field& f, const Json& soFar) const {
        if (!f.isVariant()) return f.d.get();
        if (!variable_) return chooseSchema(f, nullptr);
        std::int64_t pos = 1;
        if (f.selectorPos) {
            pos = static_cast<std::int64_t>(*f.selectorPos);
        } else if (auto it = soFar.find(f.selector); it != soFar.end() && it->is_number()) {
            pos = it->get<std::int64_t>();
        }
        if (pos < 1 || static_cast<std::size_t>(pos) > f.variants.size()) {
            throw CodecError(f.k + ": no record at variant position " + std::to_string(pos));
        }
        return f.variants[static_cast<std::size_t>(pos) - 1].get();
    }

    const eng::DataBuffer& buf_;
    bool variable_;
};

std::size_t Reader::minSize(const Field& f) {
    const bool counted = f.lenKind == Field::Len::Count || f.lenKind == Field::Len::Auto;
    if (counted) return 0;
    std::size_t each = unitSize(f.t);
    if (f.t == FieldType::Table) {
        if (f.isVariant()) {
            if (f.variants.empty()) return 0;
            each = kMaxRecord;
            for (const auto& v : f.variants) each = std::min(each, v ? minSize(*v) : 0);
        } else {
            each = f.d ? minSize(*f.d) : 0;
        }
    }
    std::size_t n = 1;
    if (f.lenKind == Field::Len::Fixed) n = f.n;
    if (f.lenKind == Field::Len::Dims) {
        for (std::size_t d : f.dims) n = checkedMul(n, d, f.k);
    }
    return checkedMul(each, n, f.k);
}

template <class Fn>
Json decoding(Fn&& fn) {
    try {
        return fn();
    } catch (const std::out_of_range& e) {
        throw CodecError(std::string("payload too short: ") + e.what());
    }
}

}  // namespace

std::size_t sizeofBuffer(const Schema& schema, const Json& data) {
    return sizeRecord(schema, data.is_null() ? nullptr : &data);
}

eng::DataBuffer makeBuffer(const Schema* schema, const Json& data) {
    if (!schema) return eng::DataBuffer();
    const Json* d = data.is_null() ? nullptr : &data;
    eng::DataBuffer buf(sizeRecord(*schema, d));
    std::size_t off = 0;
    writeRecord(*schema, d, buf, off);
    return buf;
}

eng::DataBuffer makeBuffer2(const Schema* schema, const Json& data) {
    eng::DataBuffer buf = makeBuffer(schema, data);
    eng::logDebug("Send size:" + std::to_string(buf.getSize()));
    return buf;
}

Json parseBuffer(const Schema* schema, const eng::DataBuffer& buffer) {
    if (!schema) return Json::object();
    return decoding([&] {
        std::size_t off = 0;
        return Reader(buffer, false).record(*schema, off);
    });
}

Json parseBuffer2(const Schema* schema, std::uint32_t msgId, const eng::DataBuffer& buffer) {
    if (!schema) return Json::array();
    const std::size_t recordSize = sizeRecord(*schema, nullptr);
    const std::size_t payloadSize = buffer.getSize();
    eng::logDebug("Recv size:" + std::to_string(recordSize) + "," + std::to_string(payloadSize));
    if (recordSize == 0 || payloadSize % recordSize != 0) {
        throw CodecError("消息协议不匹配：'" + std::to_string(msgId) + "',sSize:" +
                         std::to_string(payloadSize) + ",cSize:" + std::to_string(recordSize));
    }
    return decoding([&] {
        Json list = Json::array();
        Reader reader(buffer, false);
        for (std::size_t off = 0; off < payloadSize;) list.push_back(reader.record(*schema, off));
        return list;
    });
}

Json parseBufferElongate(const Schema* schema, const eng::DataBuffer& buffer) {
    if (!schema) return Json::object();
    return decoding([&] {
        std::size_t off = 0;
        return Reader(buffer, true).record(*schema, off);
    });
}

bool isVariableLength(const Schema& schema) {
    for (const Field& f : schema.fields) {
        if (f.lenKind == Field::Len::Count || f.lenKind == Field::Len::Auto) return true;
    }
    return false;
}

}  // namespace fw::codec
