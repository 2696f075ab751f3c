// Scripting.Dictionary: items under unique keys of any value type, in insertion order, with
// binary or text comparison of text keys. Reading a key that is not there through Item adds it.
#pragma once

#include <QHash>
#include <vector>

#include "automation/object.h"

namespace script {

class Dictionary : public automation::Object {
public:
    enum CompareMode { BinaryCompare = 0, TextCompare = 1, DatabaseCompare = 2 };

    const automation::ClassInfo& classInfo() const override;
    // d(k), d(k) = v, d.Exists(k) and d.Add k, v go straight to the storage; everything else
    // (and every call with another number of arguments) through the member table.
    automation::Variant invoke(int id, automation::CallKind kind, automation::Args args) override;
    using automation::Object::invoke;
    std::unique_ptr<automation::Enumerator> enumerate() override;

    int count() const { return static_cast<int>(entries_.size() - holes_); }
    int compareMode() const { return compareMode_; }
    // Error 5 once the dictionary holds items, or for a negative mode.
    void setCompareMode(int mode);

    // Error 457 when the key is there.
    void add(const automation::Variant& key, const automation::Variant& item);
    bool exists(const automation::Variant& key) const;
    // The item under `key`; a key that is not there is added with an Empty item.
    const automation::Variant& item(const automation::Variant& key);
    // Stores under `key`, adding it when it is not there.
    void setItem(const automation::Variant& key, const automation::Variant& item);
    // Renames a key: 32811 when `key` is not there, 457 when `newKey` already is.
    void renameKey(const automation::Variant& key, const automation::Variant& newKey);
    // Error 32811 when the key is not there.
    void remove(const automation::Variant& key);
    void removeAll();

    automation::Variant keys() const;   // an array 0..Count-1 of the keys
    automation::Variant items() const;  // an array 0..Count-1 of the items

private:
    // Entries stay in insertion order; a removed one leaves a hole until holes outnumber the
    // entries. The slots (open addressing, linear probing) hold each entry's position with the
    // hash of its key, so that a probe compares keys only when the hashes agree.
    struct Entry {
        automation::Variant key;  // an array (which no key can be) marks a hole
        automation::Variant item;
        bool isHole() const { return key.isArray(); }
    };
    struct Slot {
        uint32_t hash = 0;
        int32_t entry = -1;  // -1: free
    };
    // A key reduced to what makes two keys the same: numbers by value, texts (folded under
    // text comparison), objects by identity.
    struct KeyId {
        uint8_t kind = 0;
        double number = 0;
        QString text;
        const void* object = nullptr;
        bool operator==(const KeyId&) const = default;
    };
    friend size_t qHash(const KeyId& k, size_t seed);

    KeyId idOf(const automation::Variant& key) const;
    // idOf(key) == id, without building the key's id when that is a number.
    bool keyMatches(const automation::Variant& key, const KeyId& id) const;
    static uint32_t hashOf(const KeyId& id);
    // The slot holding the entry of `id`, or the free slot where it would go.
    size_t slotOf(const KeyId& id, uint32_t hash) const;
    // The same for a key as it is, found with its hash: numbers and texts under binary
    // comparison are looked up without building their id.
    struct Probe {
        size_t slot;
        uint32_t hash;
    };
    Probe probe(const automation::Variant& key) const;
    bool found(size_t slot) const { return !slots_.empty() && slots_[slot].entry >= 0; }
    Entry& entryAt(size_t slot) { return entries_[static_cast<size_t>(slots_[slot].entry)]; }
    // Appends an entry and fills `slot` (from slotOf) with it; returns its item.
    automation::Variant& append(size_t slot, uint32_t hash, const automation::Variant& key,
                                const automation::Variant& item);
    // Puts a slot's content in the first free slot of its probe run.
    void place(Slot s);
    // Empties a slot, moving later slots of the same probe run back into the gap.
    void freeSlot(size_t slot);
    void growSlots();
    void compact();

    std::vector<Entry> entries_;
    std::vector<Slot> slots_;  // a power of two in size, at most three quarters used
    size_t holes_ = 0;
    int compareMode_ = BinaryCompare;
};

}  // namespace script
