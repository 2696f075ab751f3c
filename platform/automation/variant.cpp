// Variant storage: construction, copies, moves, and the SafeArray behind array variants.
#include "variant.h"

#include <cstring>

#include "error.h"
#include "object.h"

namespace automation {

// Builds, copies, moves and destroys the union payload that the subtype tag selects, and
// implements the array storage that Variants share. Because the union runs no constructors or
// destructors itself, a payload is created by placement new in the constructors and copyFrom, and
// ended by reset, always according to type_. Assignment goes through a temporary and swap, so the
// old payload is released by the temporary's destructor. SafeArray keeps its bounds, its flat
// element vector and the cached one-dimensional bounds in step, and writers reach shared storage
// through detachArray.
Variant::Variant(ObjectRef o) noexcept : type_(VarType::Object) { new (&u_.obj) ObjectRef(std::move(o)); }
Variant::Variant(ArrayRef a) noexcept : type_(VarType::Array) { new (&u_.arr) ArrayRef(std::move(a)); }

Variant::Variant(const Variant& o) : type_(VarType::Empty) { copyFrom(o); }

// The payload is moved into raw union storage, then the source is cleared: its moved-from QString
// or pointer still has to be destroyed, and the source is left Empty and usable.
Variant::Variant(Variant&& o) noexcept : type_(o.type_) {
    switch (type_) {
        case VarType::String: new (&u_.str) QString(std::move(o.u_.str)); break;
        case VarType::Object: new (&u_.obj) ObjectRef(std::move(o.u_.obj)); break;
        case VarType::Array: new (&u_.arr) ArrayRef(std::move(o.u_.arr)); break;
        case VarType::Decimal: new (&u_.dec) Decimal(o.u_.dec); break;
        default: u_.i64 = o.u_.i64; break;
    }
    o.clear();
}

Variant& Variant::operator=(const Variant& o) {
    if (this != &o) {
        // The copy is finished before this value is touched, so assigning an element out of an
        // array that this variant itself owns works: the old array lives in tmp until the scope
        // ends.
        Variant tmp(o);
        swap(tmp);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& o) noexcept {
    if (this != &o) {
        Variant tmp(std::move(o));
        swap(tmp);
    }
    return *this;
}

void Variant::swap(Variant& o) noexcept {
    // Every member of the union is trivially relocatable (QString and shared_ptr hold pointers
    // only), so a byte swap is a correct and cheap exchange.
    alignas(U) unsigned char buf[sizeof(U)];
    std::memcpy(buf, static_cast<void*>(&u_), sizeof(U));
    std::memcpy(static_cast<void*>(&u_), static_cast<void*>(&o.u_), sizeof(U));
    std::memcpy(static_cast<void*>(&o.u_), buf, sizeof(U));
    std::swap(type_, o.type_);
}

// Constructs over the payload without destroying what is there, so it may run only on a Variant
// that holds no resource, as in the copy constructor. Copying an array copies only the reference;
// detachArray separates the storage later.
void Variant::copyFrom(const Variant& o) {
    switch (o.type_) {
        case VarType::String: new (&u_.str) QString(o.u_.str); break;
        case VarType::Object: new (&u_.obj) ObjectRef(o.u_.obj); break;
        case VarType::Array: new (&u_.arr) ArrayRef(o.u_.arr); break;
        case VarType::Decimal: new (&u_.dec) Decimal(o.u_.dec); break;
        default: u_.i64 = o.u_.i64; break;
    }
    type_ = o.type_;
}

// Ends the payload's lifetime but leaves type_ as it was. A caller that goes on using the Variant
// must set a new subtype, as clear() does, or the payload would be destroyed twice.
void Variant::reset() noexcept {
    switch (type_) {
        case VarType::String: u_.str.~QString(); break;
        case VarType::Object: u_.obj.~ObjectRef(); break;
        case VarType::Array: u_.arr.~ArrayRef(); break;
        default: break;
    }
}

int Variant::varType() const noexcept {
    if (type_ == VarType::Array)
        return 0x2000 | static_cast<int>(u_.arr ? u_.arr->elementType() : VarType::Variant);
    return static_cast<int>(type_);
}

bool Variant::isNumber() const noexcept {
    switch (type_) {
        case VarType::Byte:
        case VarType::Integer:
        case VarType::Long:
        case VarType::Single:
        case VarType::Double:
        case VarType::Currency:
        case VarType::Decimal: return true;
        default: return false;
    }
}

SafeArray& Variant::detachArray() {
    if (type_ != VarType::Array || !u_.arr) throw Error(errc::TypeMismatch);
    // The copy duplicates the element vector, but an element that is itself an array still shares
    // its storage with the original until it is detached in turn.
    if (u_.arr.use_count() > 1) u_.arr = std::make_shared<SafeArray>(*u_.arr);
    return *u_.arr;
}

bool Variant::sameAs(const Variant& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case VarType::Empty:
        case VarType::Null: return true;
        case VarType::Boolean: return u_.b == o.u_.b;
        case VarType::Byte: return u_.u8 == o.u_.u8;
        case VarType::Integer: return u_.i16 == o.u_.i16;
        case VarType::Long:
        case VarType::Error: return u_.i32 == o.u_.i32;
        case VarType::Single: return u_.f == o.u_.f;
        case VarType::Double:
        case VarType::Date: return u_.d == o.u_.d;
        case VarType::Currency: return u_.i64 == o.u_.i64;
        case VarType::Decimal: return u_.dec == o.u_.dec;
        case VarType::String: return u_.str == o.u_.str;
        case VarType::Object: return u_.obj == o.u_.obj;
        case VarType::Array: {
            // Shared storage, or two null references, match without a walk. Past this test, one
            // null reference means the values differ.
            if (u_.arr == o.u_.arr) return true;
            if (!u_.arr || !o.u_.arr || u_.arr->size() != o.u_.arr->size()) return false;
            for (size_t i = 0; i < u_.arr->size(); ++i)
                if (!(*u_.arr)[i].sameAs((*o.u_.arr)[i])) return false;
            return true;
        }
        default: return false;
    }
}

// ---- SafeArray -------------------------------------------------------------------------

static size_t elementCount(const std::vector<SafeArray::Bound>& bounds) {
    // No dimensions means no elements, so the product must start from 0 there. Counts 3 and 4 give
    // 12; a count of 0 in one dimension makes the whole array empty.
    size_t n = bounds.empty() ? 0 : 1;
    for (const auto& b : bounds) {
        if (b.count < 0) throw Error(errc::SubscriptOutOfRange);
        n *= static_cast<size_t>(b.count);
    }
    return n;
}

SafeArray::SafeArray(std::vector<Bound> bounds, VarType elementType)
    : bounds_(std::move(bounds)), elementType_(elementType) {
    data_.resize(elementCount(bounds_));
    noteBounds();
}

ArrayRef SafeArray::fromVector(std::vector<Variant> items) {
    auto a = std::make_shared<SafeArray>();
    // The count has to be taken before items is moved from. An empty vector gives count 0, hence
    // an upper bound of -1.
    a->bounds_ = {Bound{0, static_cast<int32_t>(items.size())}};
    a->data_ = std::move(items);
    a->noteBounds();
    return a;
}

int32_t SafeArray::lbound(int dim) const {
    if (dim < 1 || dim > dimensions()) throw Error(errc::SubscriptOutOfRange);
    return bounds_[dim - 1].lower;
}

int32_t SafeArray::ubound(int dim) const {
    if (dim < 1 || dim > dimensions()) throw Error(errc::SubscriptOutOfRange);
    // Lower 1 with count 5 gives 5; lower 0 with count 0 gives -1.
    return bounds_[dim - 1].lower + bounds_[dim - 1].count - 1;
}

size_t SafeArray::flatIndex(const int32_t* indices, int count) const {
    if (count != dimensions()) throw Error(errc::SubscriptOutOfRange);
    size_t flat = 0, stride = 1;
    for (int d = 0; d < count; ++d) {
        // Widened to 64 bits so that a far negative index minus a positive lower bound cannot wrap
        // round into the valid range.
        int64_t rel = static_cast<int64_t>(indices[d]) - bounds_[d].lower;
        if (rel < 0 || rel >= bounds_[d].count) throw Error(errc::SubscriptOutOfRange);
        // With counts 3 and 4 and lower bounds 0, indices (1, 2) give 1 + 2 * 3 = 7: the stride is
        // the product of the counts of the dimensions before this one.
        flat += static_cast<size_t>(rel) * stride;
        stride *= static_cast<size_t>(bounds_[d].count);
    }
    return flat;
}

Variant& SafeArray::at(const int32_t* indices, int count) { return data_[flatIndex(indices, count)]; }
const Variant& SafeArray::at(const int32_t* indices, int count) const {
    return data_[flatIndex(indices, count)];
}

void SafeArray::redim(std::vector<Bound> bounds, bool preserve) {
    if (fixed_ || locks_ > 0) throw Error(errc::ArrayFixedOrLocked);
    // An array without dimensions has nothing to preserve, so it takes any new bounds even when
    // preserve is set. On this path every old element is replaced by Empty.
    if (!preserve || bounds_.empty()) {
        bounds_ = std::move(bounds);
        data_.assign(elementCount(bounds_), Variant());
        noteBounds();
        return;
    }
    // Preserve: only the last dimension may change; the first index varies fastest, so the
    // elements of the kept slices stay in place and the tail grows or shrinks.
    if (bounds.size() != bounds_.size()) throw Error(errc::SubscriptOutOfRange);
    // Writing d + 1 < size() keeps the last dimension out of the check. A one-dimensional array
    // skips the loop altogether.
    for (size_t d = 0; d + 1 < bounds.size(); ++d)
        if (bounds[d].lower != bounds_[d].lower || bounds[d].count != bounds_[d].count)
            throw Error(errc::SubscriptOutOfRange);
    if (bounds.back().lower != bounds_.back().lower) throw Error(errc::SubscriptOutOfRange);
    bounds_ = std::move(bounds);
    // Going from counts 3 and 4 to 3 and 5 grows the vector from 12 to 15; element (1, 2) stays at
    // 7 and the three new elements are Empty.
    data_.resize(elementCount(bounds_));
    noteBounds();
}

}  // namespace automation
