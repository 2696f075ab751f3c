// KeyedCollection: items in insertion order, positions from 1, optional text keys that are
// unique and compared without regard to letter case. The model's collections and the engine's
// live-control collection wrap one each.
#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "variant.h"

namespace automation {

class KeyedCollection {
public:
    int count() const { return static_cast<int>(items_.size()); }

    // Appends the item, under `key` when one is given; a key already held (in any letter
    // case) raises error 457 and adds nothing. An empty optional adds without a key.
    void add(Variant item, std::optional<QString> key = std::nullopt);
    // The item at a 1-based position (a number; out of 1..count is error 9) or under a key
    // (text; a key not held is error 5). Other subtypes are converted as the platform does.
    const Variant& item(const Variant& indexOrKey) const;
    const Variant& at(int position) const;  // 1-based, error 9 outside
    // Removes at a position or under a key, closing the gap; the same errors as item().
    void remove(const Variant& indexOrKey);
    bool containsKey(const QString& key) const;
    void clear();
    // Room for `size` items without growing, for a reader that knows how many will follow.
    void reserve(int size) {
        items_.reserve(size_t(size));
        keys_.reserve(size_t(size));
    }

    // Items in insertion order, for enumeration.
    const std::vector<Variant>& items() const { return items_; }
    // An enumerator over a snapshot of the items (the collection may change meanwhile).
    std::unique_ptr<class Enumerator> enumerate() const;

private:
    int positionOf(const Variant& indexOrKey) const;  // 0-based
    int findKey(const QString& folded) const;         // 0-based, -1 when not held
    void rebuildIndex();
    static QString fold(const QString& key) { return key.toCaseFolded(); }

    std::vector<Variant> items_;
    std::vector<std::optional<QString>> keys_;  // folded key of each item
    QHash<QString, int> index_;                 // folded key -> 0-based position, once indexed_
    bool indexed_ = false;
};

}  // namespace automation
