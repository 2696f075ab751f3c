// Variant storage: subtypes, copies sharing strings, arrays with value semantics.
#include <gtest/gtest.h>

#include "automation/error.h"
#include "automation/object.h"
#include "automation/variant.h"

using namespace automation;

// An array reports the array flag plus its element type: 8204 is 8192 + 12, an array of Variants.
TEST(Variant, SubtypesCarryThePlatformNumbers) {
    struct Case {
        Variant v;
        int varType;
    } cases[] = {
        {Variant(), 0},
        {Variant::null(), 1},
        {Variant(int16_t(1)), 2},
        {Variant(1), 3},
        {Variant(1.0f), 4},
        {Variant(1.0), 5},
        {Variant(Currency{10000}), 6},
        {Variant::date(1.5), 7},
        {Variant("x"), 8},
        {Variant::nothing(), 9},
        {Variant::error(5), 10},
        {Variant(true), 11},
        {Variant(Decimal(0, 0, 5, 1, false)), 14},
        {Variant(uint8_t(7)), 17},
        {Variant(SafeArray::fromVector({Variant(1)})), 8204},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.varType(), c.varType);
    // Fails if a new or wider payload makes the Variant itself grow past 32 bytes.
    EXPECT_LE(sizeof(Variant), 32u);
}

TEST(Variant, CopiesOfStringsShareTheirCharacters) {
    Variant a(QString(1000, u'x'));
    Variant b = a;
    // Equal pointers prove sharing, which equal text would not; constData() is used because it
    // never detaches a QString.
    EXPECT_EQ(a.stringValue().constData(), b.stringValue().constData());
    Variant c = std::move(b);
    // A moved-from Variant has to read as Empty, not just hold some unspecified value.
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(c.stringValue().size(), 1000);
}

TEST(Variant, ArraysAreCopiedOnWrite) {
    Variant a(SafeArray::fromVector({Variant(1), Variant(2)}));
    Variant b = a;
    // Asking for the mutable array must separate b from a before the write lands, so a still reads
    // 1.
    b.mutableArray()[0] = Variant("changed");
    EXPECT_EQ(a.arrayValue()->data()[0].longValue(), 1);
    EXPECT_EQ(b.arrayValue()->data()[0].stringValue(), QStringLiteral("changed"));
}

TEST(Variant, MultiDimensionalBoundsAndPreserve) {
    // Each bound is a lower bound and a count, so {0, 3} ends at 0 + 3 - 1 = 2.
    auto arr = std::make_shared<SafeArray>(
        std::vector<SafeArray::Bound>{{0, 2}, {0, 3}});  // Dim a(1, 2)
    int32_t ix[2] = {1, 2};
    arr->at(ix, 2) = Variant(12);
    EXPECT_EQ(arr->ubound(1), 1);
    EXPECT_EQ(arr->ubound(2), 2);
    arr->redim({{0, 2}, {0, 5}}, true);
    EXPECT_EQ(arr->at(ix, 2).longValue(), 12);
    // The first dimension ends at 1, so index 2 is one past it.
    int32_t outside[2] = {2, 0};
    EXPECT_THROW(arr->at(outside, 2), Error);
    // Preserve may not change a dimension other than the last.
    EXPECT_THROW(arr->redim({{0, 3}, {0, 5}}, true), Error);
    // A fixed array refuses even a redim that preserves nothing.
    arr->setFixed(true);
    try {
        arr->redim({{0, 1}}, false);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 10);
    }
}
