// The keyed collection rules shared by every collection of the system.
#include "keyed_collection.h"

#include <cmath>

#include "conversions.h"
#include "error.h"
#include "object.h"

namespace automation {

void KeyedCollection::add(Variant item, std::optional<QString> key) {
    if (key) {
        QString folded = fold(*key);
        if (index_.contains(folded)) throw Error(errc::DuplicateKey);
        index_.insert(folded, count());
        keys_.push_back(std::move(folded));
    } else {
        keys_.push_back(std::nullopt);
    }
    items_.push_back(std::move(item));
}

int KeyedCollection::positionOf(const Variant& indexOrKey) const {
    if (indexOrKey.isString()) {
        auto it = index_.constFind(fold(indexOrKey.stringValue()));
        if (it == index_.constEnd()) throw Error(errc::NotFound);
        return it.value();
    }
    // A position: any number, rounded as the platform rounds to a whole number.
    int32_t pos = toLong(indexOrKey);
    if (pos < 1 || pos > count()) throw Error(errc::OutOfRange);
    return pos - 1;
}

const Variant& KeyedCollection::item(const Variant& indexOrKey) const {
    return items_[positionOf(indexOrKey)];
}

const Variant& KeyedCollection::at(int position) const {
    if (position < 1 || position > count()) throw Error(errc::OutOfRange);
    return items_[position - 1];
}

void KeyedCollection::remove(const Variant& indexOrKey) {
    int pos = positionOf(indexOrKey);
    items_.erase(items_.begin() + pos);
    keys_.erase(keys_.begin() + pos);
    // Positions after the gap move down by one; rebuild the key index (collections are small).
    index_.clear();
    for (int i = 0; i < count(); ++i)
        if (keys_[i]) index_.insert(*keys_[i], i);
}

bool KeyedCollection::containsKey(const QString& key) const { return index_.contains(fold(key)); }

void KeyedCollection::clear() {
    items_.clear();
    keys_.clear();
    index_.clear();
}

std::unique_ptr<Enumerator> KeyedCollection::enumerate() const {
    return std::make_unique<VectorEnumerator>(items_);
}

}  // namespace automation
