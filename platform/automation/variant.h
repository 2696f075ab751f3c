// Variant: the one value type of the system (script values, property values, field values).
// Subtypes and their numbers are the platform's VarType numbers; arrays are SAFEARRAY-like with
// bounds per dimension and value semantics (copies share storage until one is written).
#pragma once

#include <QString>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "decimal.h"

namespace automation {

class Object;
using ObjectRef = std::shared_ptr<Object>;

enum class VarType : uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,  // 16-bit
    Long = 3,     // 32-bit
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Object = 9,
    Error = 10,
    Boolean = 11,
    Variant = 12,  // only as an array's element type
    Decimal = 14,
    Byte = 17,
    Array = 0x2000,  // flag; the array's element type is in SafeArray::elementType
};

// A narrow value is read from the low bytes of the word it was stored in.
static_assert(std::endian::native == std::endian::little);

class SafeArray;
using ArrayRef = std::shared_ptr<SafeArray>;

class Variant {
public:
    Variant() noexcept : type_(VarType::Empty) { u_.i64 = 0; }
    Variant(const Variant& o);
    Variant(Variant&& o) noexcept;
    Variant& operator=(const Variant& o);
    Variant& operator=(Variant&& o) noexcept;
    ~Variant() { reset(); }

    // Values narrower than a word are stored as a whole zero-extended word (see copyBits).
    Variant(bool b) noexcept : type_(VarType::Boolean) { u_.i64 = b; }
    Variant(uint8_t v) noexcept : type_(VarType::Byte) { u_.i64 = v; }
    Variant(int16_t v) noexcept : type_(VarType::Integer) { u_.i64 = static_cast<uint16_t>(v); }
    Variant(int32_t v) noexcept : type_(VarType::Long) { u_.i64 = static_cast<uint32_t>(v); }
    Variant(float v) noexcept : type_(VarType::Single) { u_.i64 = std::bit_cast<uint32_t>(v); }
    Variant(double v) noexcept : type_(VarType::Double) { u_.d = v; }
    Variant(Currency v) noexcept : type_(VarType::Currency) { u_.i64 = v.raw; }
    Variant(const Decimal& v) noexcept : type_(VarType::Decimal) { new (&u_.dec) Decimal(v); }
    Variant(QString s) noexcept : type_(VarType::String) { new (&u_.str) QString(std::move(s)); }
    Variant(const char16_t* s) : Variant(QString::fromUtf16(s)) {}
    Variant(const char* s) : Variant(QString::fromUtf8(s)) {}
    Variant(ObjectRef o) noexcept;  // a null reference is the object Nothing
    Variant(ArrayRef a) noexcept;
    Variant(std::nullptr_t) = delete;  // say Variant::nothing() or Variant::null()

    static Variant null() { Variant v; v.type_ = VarType::Null; return v; }
    static Variant nothing() { return Variant(ObjectRef()); }
    static Variant date(double serial) { Variant v; v.type_ = VarType::Date; v.u_.d = serial; return v; }
    static Variant error(int32_t scode) { Variant v; v.type_ = VarType::Error; v.u_.i64 = static_cast<uint32_t>(scode); return v; }
    // The "missing" optional argument: an Error subtype with DISP_E_PARAMNOTFOUND.
    static Variant missing() { return error(static_cast<int32_t>(0x80020004u)); }

    VarType type() const noexcept { return type_; }
    // The platform's VarType number (arrays: 0x2000 + element type).
    int varType() const noexcept;

    bool isEmpty() const noexcept { return type_ == VarType::Empty; }
    bool isNull() const noexcept { return type_ == VarType::Null; }
    bool isString() const noexcept { return type_ == VarType::String; }
    bool isObject() const noexcept { return type_ == VarType::Object; }
    bool isArray() const noexcept { return type_ == VarType::Array; }
    bool isMissing() const noexcept { return type_ == VarType::Error && u_.i32 == static_cast<int32_t>(0x80020004u); }
    // Byte, Integer, Long, Single, Double, Currency, Decimal (not Boolean, not Date).
    bool isNumber() const noexcept;

    // Raw access: valid only for the matching subtype.
    bool boolValue() const { return u_.b; }
    uint8_t byteValue() const { return u_.u8; }
    int16_t integerValue() const { return u_.i16; }
    int32_t longValue() const { return u_.i32; }
    float singleValue() const { return u_.f; }
    double doubleValue() const { return u_.d; }
    double dateValue() const { return u_.d; }
    Currency currencyValue() const { return Currency{u_.i64}; }
    const Decimal& decimalValue() const { return u_.dec; }
    const QString& stringValue() const { return u_.str; }
    const ObjectRef& objectValue() const { return u_.obj; }
    int32_t errorValue() const { return u_.i32; }
    const ArrayRef& arrayValue() const { return u_.arr; }
    // The array for writing: detaches it from other variants that share it.
    SafeArray& mutableArray() {
        if (type_ == VarType::Array && u_.arr && u_.arr.use_count() == 1) return *u_.arr;
        return detachArray();
    }

    void clear() noexcept { reset(); type_ = VarType::Empty; u_.i64 = 0; }
    // Copies the bytes of `src` into raw storage that takes the value over (a relocation, or
    // the copy of a value that holds no resource): the first word, the rest of the payload and
    // the subtype, each in the width in which the constructors and this copy store it. One
    // wider copy would read across several recent narrower stores, which the processor cannot
    // forward to the load, and stall until they are written out (it was most of the cost of a
    // plain assignment in the interpreter).
    static void copyBits(Variant* dst, const Variant* src) noexcept {
        auto* d = reinterpret_cast<unsigned char*>(&dst->u_);
        auto* s = reinterpret_cast<const unsigned char*>(&src->u_);
        std::memcpy(d, s, sizeof(int64_t));
        std::memcpy(d + sizeof(int64_t), s + sizeof(int64_t), sizeof(U) - sizeof(int64_t));
        dst->type_ = src->type_;
    }
    void swap(Variant& o) noexcept;

    // Identity of two variants for tests and containers: same subtype and same value
    // (objects by identity, arrays element by element). Not the script's "=".
    bool sameAs(const Variant& o) const;

private:
    SafeArray& detachArray();
    void reset() noexcept;
    void copyFrom(const Variant& o);

    union U {
        U() : i64(0) {}
        ~U() {}
        bool b;
        uint8_t u8;
        int16_t i16;
        int32_t i32;
        int64_t i64;
        float f;
        double d;
        Decimal dec;
        QString str;
        ObjectRef obj;
        ArrayRef arr;
    } u_;
    VarType type_;
};

// A SAFEARRAY-like array of variants: one or more dimensions, each with its own bounds.
// Elements are stored with the first index varying fastest.
class SafeArray {
public:
    struct Bound {
        int32_t lower = 0;
        int32_t count = 0;  // number of elements; count 0 with lower 0 is an array with ubound -1
    };

    SafeArray() = default;
    explicit SafeArray(std::vector<Bound> bounds, VarType elementType = VarType::Variant);
    // A one-dimensional array 0..n-1 holding `items`.
    static ArrayRef fromVector(std::vector<Variant> items);

    int dimensions() const { return static_cast<int>(bounds_.size()); }
    int32_t lbound(int dim) const;  // dim from 1; error 9 outside
    int32_t ubound(int dim) const;
    const std::vector<Bound>& bounds() const { return bounds_; }
    size_t size() const { return data_.size(); }
    VarType elementType() const { return elementType_; }
    bool fixed() const { return fixed_; }
    void setFixed(bool f) { fixed_ = f; }
    int locks() const { return locks_; }
    void lock() { ++locks_; }
    void unlock() { --locks_; }

    // Element by indices (one per dimension); error 9 when an index is outside its bounds.
    Variant& at(const int32_t* indices, int count);
    const Variant& at(const int32_t* indices, int count) const;
    // The element at `index` of a one-dimensional array, or null for an array of another
    // number of dimensions or an index outside the bounds: the direct path of a(i), which
    // leaves every other case, and its error, to at().
    const Variant* element(int32_t index) const noexcept {
        Q_ASSERT(count1_ == 0 || count1_ == data_.size());
        uint64_t rel = static_cast<uint64_t>(static_cast<int64_t>(index) - lower1_);
        return rel < count1_ ? &data_[rel] : nullptr;
    }
    Variant* element(int32_t index) noexcept {
        return const_cast<Variant*>(std::as_const(*this).element(index));
    }
    Variant& operator[](size_t flat) { return data_[flat]; }
    const Variant& operator[](size_t flat) const { return data_[flat]; }
    // For assigning elements: never for adding or removing them (element() counts them).
    std::vector<Variant>& data() { return data_; }
    const std::vector<Variant>& data() const { return data_; }

    // ReDim: new bounds; with `preserve` only the last dimension may change and the elements
    // that are still inside keep their values.
    void redim(std::vector<Bound> bounds, bool preserve);

private:
    size_t flatIndex(const int32_t* indices, int count) const;
    // Keeps lower1_ and count1_ in step with bounds_, once data_ has its elements.
    void noteBounds() noexcept {
        const bool one = bounds_.size() == 1;
        lower1_ = one ? bounds_[0].lower : 0;
        count1_ = one ? static_cast<uint32_t>(bounds_[0].count) : 0;
    }

    std::vector<Bound> bounds_;
    std::vector<Variant> data_;
    // A one-dimensional array's bounds, read by element() without going through bounds_;
    // count1_ is 0 for an array of any other number of dimensions.
    int32_t lower1_ = 0;
    uint32_t count1_ = 0;
    VarType elementType_ = VarType::Variant;
    bool fixed_ = false;
    int locks_ = 0;
};

}  // namespace automation
