// Records read and written as structs. A binding ties members of a struct to fields of a
// schema by name; it is resolved once against the schema's compiled plan (each member's
// place, width and kind of number), so that reading a record is a bounds check and one
// load and store per member, with no JSON made, no key looked up and no text copied that
// the struct does not keep.
//
// Bindings are for records of fixed layout (no count fields, "auto" or variants). A struct
// names its binding with a static `binding()`:
//
//   struct Fraction {
//       std::uint32_t molecule = 0, denominator = 0;
//       static const RecordBinding<Fraction>& binding();
//   };
//   using B = RecordBinding<Fraction>;
//   static const B b("fraction_int32", {B::number<&Fraction::molecule>("molecule"), ...});
//
// Fields of the schema that the struct does not bind are skipped when reading and written
// as zeros. A binding that names a field the schema lacks, or of another kind, is refused
// when it is made (std::logic_error): the struct and the schema disagree.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/network/RecordBytes.h"
#include "app/network/RecordCodec.h"
#include "app/network/RecordPlan.h"
#include "app/network/climsg.h"

namespace fw {

// Where a bound member lies in the record: its first byte, a text's whole width, and the
// binding of a record inside.
struct BoundSlot {
    std::size_t at = 0;
    std::size_t width = 0;
    const void* sub = nullptr;
};

// The compiled plan of a record of the client's schema table.
inline const RecordPlan& tablePlan(std::string_view schemaName) {
    const Schema* s = climsg::find(schemaName);
    if (!s || !s->plan) throw std::logic_error(std::string(schemaName) + ": no such record");
    return *s->plan;
}

template <class T>
class RecordBinding {
  public:
    using ReadFn = void (*)(T&, const std::uint8_t*, const BoundSlot&);
    using WriteFn = void (*)(const T&, std::uint8_t*, const BoundSlot&);

    // A member's reader and writer chosen for the field's width and kind of number.
    struct Access {
        ReadFn read;
        WriteFn write;
        const void* sub = nullptr;
        const RecordPlan* subPlan = nullptr;
    };

    struct Member {
        std::string key;
        PlanStep::Kind kind;
        Access (*resolve)(const PlanStep&);
    };

    // A number or truth value; any arithmetic member type, converted as by static_cast.
    template <auto M>
    static Member number(std::string key) {
        return {std::move(key), PlanStep::Kind::Scalar, &numberAccess<M>};
    }
    // A text kept in a std::string: the bytes up to the first zero.
    template <auto M>
    static Member text(std::string key) {
        return {std::move(key), PlanStep::Kind::Text, [](const PlanStep&) {
                    return Access{&readText<M>, &writeText<M>};
                }};
    }
    // A nested record whose struct has a binding of its own.
    template <auto M>
    static Member record(std::string key) {
        return {std::move(key), PlanStep::Kind::Record, [](const PlanStep&) {
                    const auto& sub = memberType<M>::binding();
                    return Access{&readRecord<M>, &writeRecord<M>, &sub, &sub.plan()};
                }};
    }

    RecordBinding(std::string_view schemaName, std::initializer_list<Member> members)
        : name_(schemaName), plan_(&tablePlan(schemaName)) {
        if (plan_->sizedByData || !plan_->readsFixed) {
            throw std::logic_error(name_ + ": a binding needs a record of fixed layout");
        }
        bound_.reserve(members.size());
        for (const Member& m : members) bound_.push_back(bind(m));
    }
    RecordBinding(const RecordBinding&) = delete;
    RecordBinding& operator=(const RecordBinding&) = delete;

    const std::string& schemaName() const { return name_; }
    const RecordPlan& plan() const { return *plan_; }
    std::size_t size() const { return plan_->size; }

    // The record at `base`, whose size() bytes are there.
    void readAt(T& out, const std::uint8_t* base) const {
        for (const Bound& b : bound_) b.read(out, base, b.slot);
    }
    // The record written at `base` over size() bytes that are zeros.
    void writeAt(const T& in, std::uint8_t* base) const {
        for (const Bound& b : bound_) b.write(in, base, b.slot);
    }

  private:
    struct Bound {
        ReadFn read;
        WriteFn write;
        BoundSlot slot;
    };

    template <auto M>
    struct MemberOf;
    template <class C, class V, V C::*M>
    struct MemberOf<M> {
        using type = V;
    };
    template <auto M>
    using memberType = typename MemberOf<M>::type;
    using Number = PlanStep::Number;

    Bound bind(const Member& m) const {
        for (const PlanStep& s : plan_->steps) {
            if (s.key != m.key) continue;
            const Access a = s.kind == m.kind ? m.resolve(s) : Access{};
            const bool fits = a.read && (m.kind != PlanStep::Kind::Record ||
                                         (s.fixedSub && s.fixedSub == a.subPlan));
            if (!fits) throw std::logic_error(name_ + "." + m.key + ": not of the member's kind");
            return {a.read, a.write, {s.at, s.fixedBytes, a.sub}};
        }
        throw std::logic_error(name_ + " has no field " + m.key);
    }

    // ---- numbers: one reader and writer per width and kind of number

    template <auto M, class Raw, Number N>
    static void readAs(T& t, const std::uint8_t* base, const BoundSlot& s) {
        using V = memberType<M>;
        const Raw raw = codec::loadAs<Raw>(base + s.at);
        if constexpr (N == Number::Float32 || N == Number::Float64) {
            t.*M = static_cast<V>(
                std::bit_cast<std::conditional_t<N == Number::Float32, float, double>>(raw));
        } else if constexpr (N == Number::Truth) {
            t.*M = static_cast<V>(raw != 0);
        } else if constexpr (N == Number::Signed) {
            t.*M = static_cast<V>(static_cast<std::make_signed_t<Raw>>(raw));
        } else {
            t.*M = static_cast<V>(raw);
        }
    }

    template <auto M, class Raw, Number N>
    static void writeAs(const T& t, std::uint8_t* base, const BoundSlot& s) {
        using V = memberType<M>;
        const V v = t.*M;
        Raw raw = 0;
        if constexpr (N == Number::Float32 || N == Number::Float64) {
            raw = std::bit_cast<Raw>(
                static_cast<std::conditional_t<N == Number::Float32, float, double>>(v));
        } else if constexpr (N == Number::Truth) {
            raw = v != 0;
        } else if constexpr (std::is_floating_point_v<V>) {
            raw = static_cast<Raw>(static_cast<std::int64_t>(v));
        } else {
            raw = static_cast<Raw>(v);
        }
        codec::storeAs<Raw>(base + s.at, raw);
    }

    template <auto M, Number N>
    static Access ofWidth(std::size_t width) {
        switch (width) {
            case 1:
                return {&readAs<M, std::uint8_t, N>, &writeAs<M, std::uint8_t, N>};
            case 2:
                return {&readAs<M, std::uint16_t, N>, &writeAs<M, std::uint16_t, N>};
            case 4:
                return {&readAs<M, std::uint32_t, N>, &writeAs<M, std::uint32_t, N>};
            default:
                return {&readAs<M, std::uint64_t, N>, &writeAs<M, std::uint64_t, N>};
        }
    }

    template <auto M>
    static Access numberAccess(const PlanStep& s) {
        switch (s.number) {
            case Number::Float32:
                return {&readAs<M, std::uint32_t, Number::Float32>,
                        &writeAs<M, std::uint32_t, Number::Float32>};
            case Number::Float64:
                return {&readAs<M, std::uint64_t, Number::Float64>,
                        &writeAs<M, std::uint64_t, Number::Float64>};
            case Number::Truth:
                return ofWidth<M, Number::Truth>(s.unit);
            case Number::Signed:
                return ofWidth<M, Number::Signed>(s.unit);
            case Number::Unsigned:
                break;
        }
        return ofWidth<M, Number::Unsigned>(s.unit);
    }

    // ---- texts and records inside

    template <auto M>
    static void readText(T& t, const std::uint8_t* base, const BoundSlot& s) {
        const std::uint8_t* at = base + s.at;
        (t.*M).assign(reinterpret_cast<const char*>(at), codec::textLength(at, s.width));
    }

    // At most the field's width of the text; the rest stays zeros.
    template <auto M>
    static void writeText(const T& t, std::uint8_t* base, const BoundSlot& s) {
        const std::string& v = t.*M;
        std::memcpy(base + s.at, v.data(), std::min(s.width, v.size()));
    }

    template <auto M>
    static const RecordBinding<memberType<M>>& subOf(const BoundSlot& s) {
        return *static_cast<const RecordBinding<memberType<M>>*>(s.sub);
    }

    template <auto M>
    static void readRecord(T& t, const std::uint8_t* base, const BoundSlot& s) {
        subOf<M>(s).readAt(t.*M, base + s.at);
    }

    template <auto M>
    static void writeRecord(const T& t, std::uint8_t* base, const BoundSlot& s) {
        subOf<M>(s).writeAt(t.*M, base + s.at);
    }

    std::string name_;
    const RecordPlan* plan_;
    std::vector<Bound> bound_;
};

namespace codec {

// The first record of a fixed-size reply. Throws CodecError when the payload is not a
// whole, non-zero number of records (as parseBuffer2 refuses it).
template <class T>
T decode(const eng::DataBuffer& payload) {
    const RecordBinding<T>& b = T::binding();
    if (b.size() == 0 || payload.getSize() == 0 || payload.getSize() % b.size() != 0) {
        throw CodecError(b.schemaName() + ": payload of " + std::to_string(payload.getSize()) +
                         " bytes for records of " + std::to_string(b.size()));
    }
    T out{};
    b.readAt(out, payload.data());
    return out;
}

// The record written into a buffer of exactly its size.
template <class T>
eng::DataBuffer encode(const T& record) {
    const RecordBinding<T>& b = T::binding();
    eng::DataBuffer out(b.size());
    b.writeAt(record, out.data());
    return out;
}

// A record from its JSON form, as the codec writes it (missing members are zeros);
// nothing when the JSON form cannot be written (a text where a number belongs).
template <class T>
std::optional<T> recordFrom(const Json& record) {
    try {
        return decode<T>(makeBuffer(climsg::find(T::binding().schemaName()), record));
    } catch (const CodecError&) {
        return std::nullopt;
    }
}

}  // namespace codec
}  // namespace fw
