// Scripting.Dictionary: items under unique keys of any value type, in insertion order, with
// binary or text comparison of text keys. Reading a key that is not there through Item adds it.
#pragma once

#include <QHash>
#include <list>

#include "automation/object.h"

namespace script {

class Dictionary : public automation::Object {
public:
    enum CompareMode { BinaryCompare = 0, TextCompare = 1, DatabaseCompare = 2 };

    const automation::ClassInfo& classInfo() const override;
    std::unique_ptr<automation::Enumerator> enumerate() override;

    int count() const { return static_cast<int>(entries_.size()); }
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
    struct Entry {
        automation::Variant key;
        automation::Variant item;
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
    using Iter = std::list<Entry>::iterator;

    std::list<Entry> entries_;
    QHash<KeyId, Iter> index_;
    int compareMode_ = BinaryCompare;
};

}  // namespace script
