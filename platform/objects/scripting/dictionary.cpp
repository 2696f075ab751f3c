// Scripting.Dictionary: the key rules, the storage (entries in insertion order found through
// a table of slots), the members scripts call, and For Each over the keys.
#include "dictionary.h"

#include <algorithm>
#include <bit>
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

// The members, in the order of the member table.
enum MemberId {
    kAdd,
    kCompareMode,
    kCount,
    kExists,
    kItem,
    kItems,
    kKey,
    kKeys,
    kRemove,
    kRemoveAll
};

bool given(Args a, size_t n) {
    if (a.size() != n) return false;
    for (const Variant& v : a)
        if (v.isMissing()) return false;
    return true;
}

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

// The hashes of the three kinds of keys that every path finds entries by: a number's (also a
// date's, a Boolean's and an error's) from its bits, a text's from its characters.
uint32_t fold(size_t h) {
    return static_cast<uint32_t>(h ^ (uint64_t(h) >> 32));
}
uint32_t numberHash(uint8_t kind, double number) {
    // A multiplicative mix of the bits: keys 1, 2, 3... fill the slots evenly.
    uint64_t x = std::bit_cast<uint64_t>(number) ^ (uint64_t(kind) << 56) ^ QHashSeed::globalSeed();
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return fold(x);
}
uint32_t textHash(QStringView text) {
    return fold(qHash(text, QHashSeed::globalSeed()));
}

// The number a key stands for, when it is one: 1, CLng(1), 1.0 and CCur(1) are one key, and -0
// and 0 are one key.
bool numberOf(const Variant& key, double& out) {
    switch (key.type()) {
        case VarType::Integer:
            out = key.integerValue();
            return true;
        case VarType::Long:
            out = key.longValue();
            return true;
        case VarType::Double:
            out = key.doubleValue() + 0.0;
            return true;
        default:
            if (!key.isNumber()) return false;
            out = automation::toDouble(key) + 0.0;
            return true;
    }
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
    if (numberOf(key, id.number)) {
        id.kind = kNumber;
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
    double n;
    return numberOf(key, n) && n == id.number;
}

uint32_t Dictionary::hashOf(const KeyId& id) {
    switch (id.kind) {
        case kNumber:
        case kDate:
        case kBoolean:
        case kError:
            return numberHash(id.kind, id.number);
        case kText:
            return textHash(id.text);
        default:
            return fold(qHash(id, QHashSeed::globalSeed()));
    }
}

Dictionary::Probe Dictionary::probe(const Variant& key) const {
    double number;
    const bool isNumber = numberOf(key, number);
    if (!isNumber && !(key.isString() && compareMode_ == BinaryCompare)) {
        KeyId id = idOf(key);
        uint32_t hash = hashOf(id);
        return {slotOf(id, hash), hash};
    }
    const uint32_t hash = isNumber ? numberHash(kNumber, number) : textHash(key.stringValue());
    if (slots_.empty()) return {0, hash};
    const size_t mask = slots_.size() - 1;
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
        const Slot& slot = slots_[s];
        if (slot.entry < 0) return {s, hash};
        if (slot.hash != hash) continue;
        const Variant& k = entries_[static_cast<size_t>(slot.entry)].key;
        double n;
        if (isNumber
                ? numberOf(k, n) && n == number
                : k.isString() && QStringView(k.stringValue()) == QStringView(key.stringValue()))
            return {s, hash};
    }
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
    Probe p = probe(key);
    if (found(p.slot)) throw Error(errc::DuplicateKey);
    append(p.slot, p.hash, key, item);
}

bool Dictionary::exists(const Variant& key) const {
    return found(probe(key).slot);
}

const Variant& Dictionary::item(const Variant& key) {
    Probe p = probe(key);
    if (found(p.slot)) return entryAt(p.slot).item;
    return append(p.slot, p.hash, key, Variant());
}

void Dictionary::setItem(const Variant& key, const Variant& item) {
    Probe p = probe(key);
    if (found(p.slot)) {
        // The old item goes only after the new one is in place: its end may run script code.
        entryAt(p.slot).item = item;
        return;
    }
    append(p.slot, p.hash, key, item);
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
    size_t slot = probe(key).slot;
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

Variant Dictionary::invoke(int id, CallKind kind, Args args) {
    // What the member table would do for these calls, without its dispatch.
    switch (id) {
        case kItem:
            if (kind == CallKind::Get && given(args, 1)) return item(args[0]);
            if ((kind == CallKind::Let || kind == CallKind::Set) && given(args, 2)) {
                setItem(args[0], args[1]);
                return {};
            }
            break;
        case kExists:
            if ((kind == CallKind::Method || kind == CallKind::Get) && given(args, 1))
                return Variant(exists(args[0]));
            break;
        case kAdd:
            if ((kind == CallKind::Method || kind == CallKind::Get) && given(args, 2)) {
                add(args[0], args[1]);
                return {};
            }
            break;
        default:
            break;
    }
    return Object::invoke(id, kind, args);
}

const automation::ClassInfo& Dictionary::classInfo() const {
    using M = automation::Members<Dictionary>;
    // In the order of MemberId.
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
    Q_ASSERT(info.find(u"Add") == kAdd && info.find(u"Exists") == kExists &&
             info.find(u"Item") == kItem && info.find(u"RemoveAll") == kRemoveAll);
    return info;
}

}  // namespace script
