// Scripting.Dictionary: the key rules, the members scripts call, and For Each over the keys.
#include "dictionary.h"

#include "automation/conversions.h"
#include "automation/error.h"
#include "script/member_args.h"

namespace script {

using automation::Args;
using automation::CallKind;
using automation::Error;
using automation::Variant;
using automation::VarType;
namespace errc = automation::errc;

namespace {

enum KeyKind : uint8_t { kEmpty, kNull, kNumber, kText, kObject, kBoolean, kDate, kError };

class KeyEnumerator : public automation::Enumerator {
public:
    explicit KeyEnumerator(std::vector<Variant> keys) : keys_(std::move(keys)) {}
    bool next(Variant& out) override {
        if (pos_ >= keys_.size()) return false;
        out = keys_[pos_++];
        return true;
    }

private:
    std::vector<Variant> keys_;
    size_t pos_ = 0;
};

[[noreturn]] void elementNotFound() {
    throw Error(errc::ElementNotFound);
}

}  // namespace

size_t qHash(const Dictionary::KeyId& k, size_t seed) {
    switch (k.kind) {
        case kNumber:
        case kDate:
        case kBoolean:
        case kError:
            return qHashMulti(seed, k.kind, k.number);
        case kText:
            return qHashMulti(seed, k.kind, k.text);
        case kObject:
            return qHashMulti(seed, k.kind, k.object);
        default:
            return qHashMulti(seed, k.kind);
    }
}

Dictionary::KeyId Dictionary::idOf(const Variant& key) const {
    KeyId id;
    switch (key.type()) {
        case VarType::Empty:
            id.kind = kEmpty;
            break;
        case VarType::Null:
            id.kind = kNull;
            break;
        case VarType::Byte:
        case VarType::Integer:
        case VarType::Long:
        case VarType::Single:
        case VarType::Double:
        case VarType::Currency:
        case VarType::Decimal:
            // 1, CLng(1), 1.0 and CCur(1) are one key.
            id.kind = kNumber;
            id.number = automation::toDouble(key) + 0.0;  // -0 and 0 are one key
            break;
        case VarType::Date:
            id.kind = kDate;
            id.number = key.dateValue();
            break;
        case VarType::Boolean:
            id.kind = kBoolean;
            id.number = key.boolValue() ? 1 : 0;
            break;
        case VarType::Error:
            id.kind = kError;
            id.number = key.errorValue();
            break;
        case VarType::String:
            id.kind = kText;
            id.text = compareMode_ == BinaryCompare ? key.stringValue()
                                                    : key.stringValue().toCaseFolded();
            break;
        case VarType::Object:
            // Objects are keys by identity, never by their default value.
            id.kind = kObject;
            id.object = key.objectValue().get();
            break;
        default:
            throw Error(errc::TypeMismatch);  // arrays cannot be keys
    }
    return id;
}

void Dictionary::setCompareMode(int mode) {
    if (mode < 0 || !entries_.empty()) throw Error(errc::InvalidProcedureCall);
    compareMode_ = mode;
}

void Dictionary::add(const Variant& key, const Variant& item) {
    KeyId id = idOf(key);
    if (index_.contains(id)) throw Error(errc::DuplicateKey);
    entries_.push_back({key, item});
    index_.insert(id, std::prev(entries_.end()));
}

bool Dictionary::exists(const Variant& key) const {
    return index_.contains(idOf(key));
}

const Variant& Dictionary::item(const Variant& key) {
    KeyId id = idOf(key);
    auto it = index_.find(id);
    if (it != index_.end()) return it.value()->item;
    entries_.push_back({key, Variant()});
    auto last = std::prev(entries_.end());
    index_.insert(id, last);
    return last->item;
}

void Dictionary::setItem(const Variant& key, const Variant& item) {
    KeyId id = idOf(key);
    auto it = index_.find(id);
    if (it != index_.end()) {
        it.value()->item = item;
        return;
    }
    entries_.push_back({key, item});
    index_.insert(id, std::prev(entries_.end()));
}

void Dictionary::renameKey(const Variant& key, const Variant& newKey) {
    KeyId from = idOf(key);
    KeyId to = idOf(newKey);
    auto it = index_.find(from);
    if (it == index_.end()) elementNotFound();
    Iter entry = it.value();
    if (from == to) {
        // Same key under the comparison (another letter case): only its spelling changes.
        entry->key = newKey;
        return;
    }
    if (index_.contains(to)) throw Error(errc::DuplicateKey);
    index_.erase(it);
    entry->key = newKey;
    index_.insert(to, entry);
}

void Dictionary::remove(const Variant& key) {
    auto it = index_.find(idOf(key));
    if (it == index_.end()) elementNotFound();
    entries_.erase(it.value());
    index_.erase(it);
}

void Dictionary::removeAll() {
    index_.clear();
    entries_.clear();
}

Variant Dictionary::keys() const {
    std::vector<Variant> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.key);
    return Variant(automation::SafeArray::fromVector(std::move(out)));
}

Variant Dictionary::items() const {
    std::vector<Variant> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.item);
    return Variant(automation::SafeArray::fromVector(std::move(out)));
}

std::unique_ptr<automation::Enumerator> Dictionary::enumerate() {
    // A snapshot: the loop body may add or remove keys.
    std::vector<Variant> snapshot;
    snapshot.reserve(entries_.size());
    for (const Entry& e : entries_) snapshot.push_back(e.key);
    return std::make_unique<KeyEnumerator>(std::move(snapshot));
}

const automation::ClassInfo& Dictionary::classInfo() const {
    using M = automation::Members<Dictionary>;
    static const automation::ClassInfo info(
        QStringLiteral("Dictionary"),
        {M::method(QStringLiteral("Add"),
                   [](Dictionary& d, Args a) {
                       rt::checkArgs(a, 2, 2);
                       d.add(a[0], a[1]);
                       return Variant();
                   }),
         M::property(
             QStringLiteral("CompareMode"), [](Dictionary& d) { return Variant(d.compareMode()); },
             [](Dictionary& d, const Variant& v) { d.setCompareMode(automation::toLong(v)); }),
         M::property(QStringLiteral("Count"), [](Dictionary& d) { return Variant(d.count()); }),
         M::method(QStringLiteral("Exists"),
                   [](Dictionary& d, Args a) {
                       rt::checkArgs(a, 1, 1);
                       return Variant(d.exists(a[0]));
                   }),
         // Item(key) reads, Item(key) = v and Set Item(key) = obj store.
         M::raw(
             QStringLiteral("Item"), CallKind::Get | CallKind::Let | CallKind::Set,
             [](Dictionary& d, CallKind k, Args a) -> Variant {
                 if (k == CallKind::Let || k == CallKind::Set) {
                     rt::checkArgs(a, 2, 2);
                     d.setItem(a[0], a[1]);
                     return {};
                 }
                 rt::checkArgs(a, 1, 1);
                 return d.item(a[0]);
             },
             0, true),
         rt::indexableProperty<Dictionary>(QStringLiteral("Items"),
                                           [](Dictionary& d) { return d.items(); }),
         // Key(old) = new renames; the key itself cannot be read through Key.
         M::raw(QStringLiteral("Key"), uint8_t(CallKind::Let),
                [](Dictionary& d, CallKind, Args a) -> Variant {
                    rt::checkArgs(a, 2, 2);
                    d.renameKey(a[0], a[1]);
                    return {};
                }),
         rt::indexableProperty<Dictionary>(QStringLiteral("Keys"),
                                           [](Dictionary& d) { return d.keys(); }),
         M::method(QStringLiteral("Remove"),
                   [](Dictionary& d, Args a) {
                       rt::checkArgs(a, 1, 1);
                       d.remove(a[0]);
                       return Variant();
                   }),
         M::method(QStringLiteral("RemoveAll"), [](Dictionary& d, Args) {
             d.removeAll();
             return Variant();
         })});
    return info;
}

}  // namespace script
