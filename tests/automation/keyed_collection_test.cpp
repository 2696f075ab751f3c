// The keyed collection rules, on both sides of the size at which keys get a hash.
#include <gtest/gtest.h>

#include "automation/error.h"
#include "automation/keyed_collection.h"

using namespace automation;

namespace {

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(KeyedCollection, KeysPositionsAndRemovalForSmallAndLargeCollections) {
    for (int size : {3, 8, 9, 40}) {
        SCOPED_TRACE(size);
        KeyedCollection c;
        for (int i = 1; i <= size; ++i)
            c.add(Variant(i), i % 3 ? std::optional<QString>(QStringLiteral("Key_%1").arg(i)) : std::nullopt);
        EXPECT_EQ(c.count(), size);
        // Keys compare without regard to letter case; an item without a key has only its place.
        EXPECT_EQ(c.item(Variant("KEY_1")).longValue(), 1);
        EXPECT_EQ(c.item(Variant("key_2")).longValue(), 2);
        EXPECT_EQ(errorOf([&] { c.item(Variant("Key_3")); }), 5);
        EXPECT_EQ(c.item(Variant(3)).longValue(), 3);
        EXPECT_EQ(errorOf([&] { c.add(Variant(0), QStringLiteral("kEy_1")); }), 457);
        EXPECT_EQ(c.count(), size) << "a duplicate key adds nothing";
        EXPECT_EQ(errorOf([&] { c.item(Variant(0)); }), 9);
        EXPECT_EQ(errorOf([&] { c.item(Variant(size + 1)); }), 9);
        // Removing closes the gap; the keys after it still find their items.
        c.remove(Variant("key_1"));
        EXPECT_EQ(c.count(), size - 1);
        EXPECT_EQ(c.item(Variant(1)).longValue(), 2);
        EXPECT_EQ(c.item(Variant("KEY_2")).longValue(), 2);
        EXPECT_FALSE(c.containsKey(QStringLiteral("key_1")));
        c.add(Variant(99), QStringLiteral("key_1"));
        EXPECT_EQ(c.item(Variant("Key_1")).longValue(), 99);
        EXPECT_EQ(c.at(c.count()).longValue(), 99);
        c.clear();
        EXPECT_EQ(c.count(), 0);
        EXPECT_EQ(errorOf([&] { c.item(Variant("key_2")); }), 5);
    }
}
