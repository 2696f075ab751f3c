// The keyed collection rules shared by every collection of the system.
#include "keyed_collection.h"

#include <cmath>

#include "conversions.h"
#include "error.h"
#include "object.h"

namespace automation {

// Most collections are a control's few properties or scripts: those are searched in place,
// and only a collection that grows past kLinearLimit items gets a hash of its keys.
constexpr int kLinearLimit = 8;

int KeyedCollection::findKey(const QString& folded) const {
    if (indexed_) return index_.value(folded, -1);
    for (int i = 0; i < count(); ++i)
        if (keys_[i] && *keys_[i] == folded) return i;
    return -1;
}

void KeyedCollection::rebuildIndex() {
    index_.clear();
    indexed_ = count() > kLinearLimit;
    if (!indexed_) return;
    for (int i = 0; i < count(); ++i)
        if (keys_[i]) index_.insert(*keys_[i], i);
}

void KeyedCollection::add(Variant item, std::optional<QString> key) {
    if (key) {
        QString folded = fold(*key);
        if (findKey(folded) >= 0) throw Error(errc::DuplicateKey);
        if (indexed_) index_.insert(folded, count());
        keys_.push_back(std::move(folded));
    } else {
        keys_.push_back(std::nullopt);
    }
    items_.push_back(std::move(item));
    if (!indexed_ && count() > kLinearLimit) rebuildIndex();
}

int KeyedCollection::positionOf(const Variant& indexOrKey) const {
    if (indexOrKey.isString()) {
        int pos = findKey(fold(indexOrKey.stringValue()));
        if (pos < 0) throw Error(errc::NotFound);
        return pos;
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
    // Positions after the gap move down by one.
    rebuildIndex();
}

bool KeyedCollection::containsKey(const QString& key) const { return findKey(fold(key)) >= 0; }

void KeyedCollection::clear() {
    items_.clear();
    keys_.clear();
    rebuildIndex();
}

std::unique_ptr<Enumerator> KeyedCollection::enumerate() const {
    return std::make_unique<VectorEnumerator>(items_);
}

}  // namespace automation
