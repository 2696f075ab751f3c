// Scripting.Dictionary: the key rules, the storage (entries in insertion order found through
// a table of slots), the members scripts call, and For Each over the keys.
#include "dictionary.h"

#include <algorithm>
#include <utility>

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
    if (key.isNumber()) {
        // 1, CLng(1), 1.0 and CCur(1) are one key.
        id.kind = kNumber;
        id.number = automation::toDouble(key) + 0.0;  // -0 and 0 are one key
        return id;
    }
    switch (key.type()) {
        case VarType::Empty:
            id.kind = kEmpty;
            break;
        case VarType::Null:
            id.kind = kNull;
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

bool Dictionary::keyMatches(const Variant& key, const KeyId& id) const {
    if (id.kind != kNumber) return idOf(key) == id;
    // Every store and look-up by a number probes here: compared without building a key.
    return key.isNumber() && automation::toDouble(key) + 0.0 == id.number;
}

uint32_t Dictionary::hashOf(const KeyId& id) {
    size_t h = qHash(id, QHashSeed::globalSeed());
    return static_cast<uint32_t>(h ^ (uint64_t(h) >> 32));
}

size_t Dictionary::slotOf(const KeyId& id, uint32_t hash) const {
    if (slots_.empty()) return 0;
    const size_t mask = slots_.size() - 1;
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
        const Slot& slot = slots_[s];
        if (slot.entry < 0) return s;
        if (slot.hash == hash && keyMatches(entries_[static_cast<size_t>(slot.entry)].key, id))
            return s;
    }
}

Variant& Dictionary::append(size_t slot, uint32_t hash, const Variant& key, const Variant& item) {
    if (entries_.size() >= size_t(INT32_MAX)) throw Error(errc::OutOfMemory);
    // The slots grow first: a failure to allocate leaves no entry without its slot.
    const bool grow = (static_cast<size_t>(count()) + 1) * 4 > slots_.size() * 3;
    if (grow) growSlots();
    entries_.push_back({key, item});
    const Slot filled{hash, static_cast<int32_t>(entries_.size() - 1)};
    if (grow)
        place(filled);
    else
        slots_[slot] = filled;
    return entries_.back().item;
}

void Dictionary::place(Slot s) {
    const size_t mask = slots_.size() - 1;
    size_t i = s.hash & mask;
    while (slots_[i].entry >= 0) i = (i + 1) & mask;
    slots_[i] = s;
}

void Dictionary::growSlots() {
    std::vector<Slot> old(std::max<size_t>(8, slots_.size() * 2));
    old.swap(slots_);
    for (const Slot& s : old)
        if (s.entry >= 0) place(s);
}

void Dictionary::freeSlot(size_t slot) {
    // Backward shift: a later slot of the run moves into the gap unless the gap lies before
    // its home slot, so that no probe ever stops early at the gap.
    const size_t mask = slots_.size() - 1;
    size_t gap = slot;
    for (size_t j = (slot + 1) & mask; slots_[j].entry >= 0; j = (j + 1) & mask) {
        size_t home = slots_[j].hash & mask;
        if (((j - home) & mask) >= ((j - gap) & mask)) {
            slots_[gap] = slots_[j];
            gap = j;
        }
    }
    slots_[gap] = Slot{};
}

void Dictionary::compact() {
    std::vector<int32_t> moved(entries_.size(), -1);
    size_t to = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].isHole()) continue;
        if (to != i) entries_[to] = std::move(entries_[i]);
        moved[i] = static_cast<int32_t>(to++);
    }
    entries_.resize(to);
    holes_ = 0;
    for (Slot& s : slots_)
        if (s.entry >= 0) s.entry = moved[static_cast<size_t>(s.entry)];
}

void Dictionary::setCompareMode(int mode) {
    if (mode < 0 || count() > 0) throw Error(errc::InvalidProcedureCall);
    compareMode_ = mode;
}

void Dictionary::add(const Variant& key, const Variant& item) {
    KeyId id = idOf(key);
    uint32_t hash = hashOf(id);
    size_t slot = slotOf(id, hash);
    if (found(slot)) throw Error(errc::DuplicateKey);
    append(slot, hash, key, item);
}

bool Dictionary::exists(const Variant& key) const {
    KeyId id = idOf(key);
    return found(slotOf(id, hashOf(id)));
}

const Variant& Dictionary::item(const Variant& key) {
    KeyId id = idOf(key);
    uint32_t hash = hashOf(id);
    size_t slot = slotOf(id, hash);
    if (found(slot)) return entryAt(slot).item;
    return append(slot, hash, key, Variant());
}

void Dictionary::setItem(const Variant& key, const Variant& item) {
    KeyId id = idOf(key);
    uint32_t hash = hashOf(id);
    size_t slot = slotOf(id, hash);
    if (found(slot)) {
        // The old item goes only after the new one is in place: its end may run script code.
        entryAt(slot).item = item;
        return;
    }
    append(slot, hash, key, item);
}

void Dictionary::renameKey(const Variant& key, const Variant& newKey) {
    KeyId from = idOf(key);
    KeyId to = idOf(newKey);
    size_t slot = slotOf(from, hashOf(from));
    if (!found(slot)) elementNotFound();
    if (from == to) {
        // Same key under the comparison (another letter case): only its spelling changes.
        entryAt(slot).key = newKey;
        return;
    }
    uint32_t hash = hashOf(to);
    if (found(slotOf(to, hash))) throw Error(errc::DuplicateKey);
    const int32_t e = slots_[slot].entry;
    freeSlot(slot);
    Entry& entry = entries_[static_cast<size_t>(e)];
    Variant old = std::move(entry.key);  // released when the dictionary is whole again
    entry.key = newKey;
    place(Slot{hash, e});
}

void Dictionary::remove(const Variant& key) {
    KeyId id = idOf(key);
    size_t slot = slotOf(id, hashOf(id));
    if (!found(slot)) elementNotFound();
    Entry& entry = entryAt(slot);
    freeSlot(slot);
    // Key and item are released when the dictionary is whole again: their end may run script
    // code that uses it.
    Variant oldKey = std::exchange(entry.key, Variant(automation::ArrayRef()));
    Variant oldItem = std::move(entry.item);
    ++holes_;
    if (count() == 0) {
        entries_.clear();
        holes_ = 0;
    } else {
        while (entries_.back().isHole()) {
            entries_.pop_back();
            --holes_;
        }
        if (holes_ > 16 && holes_ * 2 > entries_.size()) compact();
    }
}

void Dictionary::removeAll() {
    std::vector<Entry> old;
    old.swap(entries_);
    slots_.clear();
    holes_ = 0;
}

Variant Dictionary::keys() const {
    std::vector<Variant> out;
    out.reserve(static_cast<size_t>(count()));
    for (const Entry& e : entries_)
        if (!e.isHole()) out.push_back(e.key);
    return Variant(automation::SafeArray::fromVector(std::move(out)));
}

Variant Dictionary::items() const {
    std::vector<Variant> out;
    out.reserve(static_cast<size_t>(count()));
    for (const Entry& e : entries_)
        if (!e.isHole()) out.push_back(e.item);
    return Variant(automation::SafeArray::fromVector(std::move(out)));
}

std::unique_ptr<automation::Enumerator> Dictionary::enumerate() {
    // A snapshot: the loop body may add or remove keys.
    std::vector<Variant> snapshot;
    snapshot.reserve(static_cast<size_t>(count()));
    for (const Entry& e : entries_)
        if (!e.isHole()) snapshot.push_back(e.key);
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
