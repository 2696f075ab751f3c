// The shared shape of the four model collections (yControls, yProperties, yScripts, yPages):
// one keyed collection of one item class, with Count, Item, NewEnum, Add and Remove.
#pragma once

#include <memory>
#include <optional>

#include "automation/conversions.h"
#include "automation/keyed_collection.h"
#include "automation/object.h"
#include "model_generation.h"
#include "object_args.h"

namespace yflparser {

// What NewEnum hands out: an object that a for-each walks over a snapshot of the items.
class ItemEnumerator : public automation::Object {
public:
    explicit ItemEnumerator(const automation::KeyedCollection& items) : items_(items.items()) {}
    const automation::ClassInfo& classInfo() const override;
    std::unique_ptr<automation::Enumerator> enumerate() override;

private:
    std::vector<automation::Variant> items_;
};

template <class T>
class yCollection : public automation::Object {
public:
    int32_t Count() const { return mCol.count(); }
    // The item at a 1-based position (a number) or under a key (a text).
    automation::Variant Item(const automation::Variant& vntIndexKey) const {
        return mCol.item(vntIndexKey);
    }
    std::shared_ptr<T> itemAt(int position) const { return typed(mCol.at(position)); }
    std::shared_ptr<T> itemByKey(const QString& key) const {
        return typed(mCol.item(automation::Variant(key)));
    }
    // Appends `item`, under `key` when one is given; a key already held in any letter case is
    // the duplicate-key error and nothing is added.
    std::shared_ptr<T> Add(std::shared_ptr<T> item, std::optional<QString> key = std::nullopt) {
        if (!item) throw automation::Error(automation::errc::MissingObject);
        mCol.add(automation::Variant(std::static_pointer_cast<automation::Object>(item)),
                 std::move(key));
        detail::modelChanged();
        return item;
    }
    void Remove(const automation::Variant& vntIndexKey) {
        mCol.remove(vntIndexKey);
        detail::modelChanged();
    }
    automation::ObjectRef NewEnum() const { return std::make_shared<ItemEnumerator>(mCol); }
    void reserve(int size) { mCol.reserve(size); }

    std::unique_ptr<automation::Enumerator> enumerate() override { return mCol.enumerate(); }
    const automation::KeyedCollection& items() const { return mCol; }

protected:
    // The member table every collection publishes. With `zeroLengthKeyIsNone` a key of length
    // 0 adds without a key (the rule of yPages); otherwise any key passed is used.
    template <class Self>
    static std::vector<automation::Member> collectionMembers(bool zeroLengthKeyIsNone) {
        using M = automation::Members<Self>;
        using automation::Args;
        using automation::Variant;
        return {
            M::property(QStringLiteral("Count"), [](Self& s) { return Variant(s.Count()); }),
            M::method(
                QStringLiteral("Item"), [](Self& s, Args a) { return s.Item(detail::arg(a, 0)); },
                0, automation::CallKind::Method | automation::CallKind::Get, true),
            M::property(QStringLiteral("NewEnum"), [](Self& s) { return Variant(s.NewEnum()); }),
            M::method(QStringLiteral("Add"),
                      [zeroLengthKeyIsNone](Self& s, Args a) {
                          auto item = detail::objectArg<T>(detail::arg(a, 0));
                          if (!item) throw automation::Error(automation::errc::MissingObject);
                          std::optional<QString> key;
                          if (a.size() > 1 && !a[1].isMissing()) key = automation::toText(a[1]);
                          if (zeroLengthKeyIsNone && key && key->isEmpty()) key.reset();
                          return Variant(std::static_pointer_cast<automation::Object>(
                              static_cast<yCollection&>(s).Add(std::move(item), std::move(key))));
                      }),
            M::method(QStringLiteral("Remove"),
                      [](Self& s, Args a) {
                          s.Remove(detail::arg(a, 0));
                          return Variant();
                      }),
        };
    }

private:
    static std::shared_ptr<T> typed(const automation::Variant& v) {
        return std::static_pointer_cast<T>(v.objectValue());
    }

    automation::KeyedCollection mCol;
};

}  // namespace yflparser
