// Scripting.Dictionary driven through its members as scripts call them: order, keys of every
// kind, comparison modes, the adding read of Item, renaming keys, For Each, and its errors.
#include <algorithm>

#include "automation/conversions.h"
#include "objects_test_support.h"

using namespace objects_test;
using automation::Currency;

namespace {

// The tests call Scripting.Dictionary members by name and check order, content and error numbers.
// This helper turns a Keys or Items array into strings for easy comparison, which loses the
// subtype: the number 1 and the text "1" look alike in its result. Where the subtype matters, the
// tests ask Exists or compare the Variants themselves. After the small fixed cases, a long random
// run compares the dictionary with a plain vector that keeps insertion order, using poolKey to
// turn numbers into keys of three kinds.
QStringList keyTexts(const Variant& array) {
    QStringList out;
    for (const Variant& v : array.arrayValue()->data()) out << automation::toText(v);
    return out;
}

TEST(Dictionary, KeepsInsertionOrderThroughKeysItemsAndForEach) {
    ObjectRef d = create("Scripting.Dictionary");
    call(d, "Add", {Variant("b"), Variant(int32_t(2))});
    call(d, "Add", {Variant("a"), Variant(int32_t(1))});
    call(d, "Add", {Variant("c"), Variant(int32_t(3))});
    call(d, "Remove", {Variant("a")});
    // Adding a removed key again puts it at the end and not in its old place, so the order becomes
    // b, c, a.
    call(d, "Add", {Variant("a"), Variant(int32_t(10))});

    EXPECT_EQ(get(d, "Count").longValue(), 3);
    Variant keys = call(d, "Keys");
    ASSERT_TRUE(keys.isArray());
    EXPECT_EQ(keys.arrayValue()->lbound(1), 0);
    EXPECT_EQ(keys.arrayValue()->ubound(1), 2);
    EXPECT_EQ(keyTexts(keys), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(keyTexts(call(d, "Items")), (QStringList{"2", "3", "10"}));
    // d.Keys(2) indexes the array in the same expression.
    EXPECT_EQ(text(get(d, "Keys", {Variant(int32_t(2))})), "a");
    // With three items the array runs from 0 to 2, so index 3 raises the array's own error 9,
    // subscript out of range.
    EXPECT_EQ(errorOf([&] { get(d, "Items", {Variant(int32_t(3))}); }).number(), 9);
    std::vector<Variant> visited = forEach(d);
    ASSERT_EQ(visited.size(), 3u);
    EXPECT_EQ(text(visited[2]), "a");

    // An empty dictionary gives arrays with no elements (UBound -1).
    call(d, "RemoveAll");
    EXPECT_EQ(get(d, "Count").longValue(), 0);
    // The lower bound stays 0, so a script loop from 0 to UBound runs zero times.
    EXPECT_EQ(call(d, "Keys").arrayValue()->ubound(1), -1);
}

TEST(Dictionary, ReadingAMissingKeyThroughItemAddsIt) {
    ObjectRef d = create("Scripting.Dictionary");
    EXPECT_FALSE(call(d, "Exists", {Variant("x")}).boolValue());
    EXPECT_EQ(get(d, "Count").longValue(), 0);  // Exists does not add

    // A plain read has a side effect here: it stores x with an Empty item, and the Count below
    // goes from 0 to 1. Code that wants to test for a key without adding it has to use Exists.
    Variant v = get(d, "Item", {Variant("x")});
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(get(d, "Count").longValue(), 1);
    EXPECT_TRUE(call(d, "Exists", {Variant("x")}).boolValue());

    // The default member is Item: d("y") = 5 stores, d("y") reads.
    let(d, "", Variant(int32_t(5)), {Variant("y")});
    EXPECT_EQ(get(d, "", {Variant("y")}).longValue(), 5);
    let(d, "Item", Variant("five"), {Variant("y")});
    EXPECT_EQ(text(get(d, "Item", {Variant("y")})), "five");
    // The count is 2 because x came from the read and y was stored once and then overwritten.
    // Assigning to an existing key does not add another.
    EXPECT_EQ(get(d, "Count").longValue(), 2);
}

TEST(Dictionary, KeysOfDifferentSubtypes) {
    ObjectRef d = create("Scripting.Dictionary");
    // The key goes in as a 32-bit integer. Currency{10000} below equals it because Currency counts
    // ten-thousandths, so 10000 stands for 1.
    call(d, "Add", {Variant(int32_t(1)), Variant("one")});
    // The same number in another subtype is the same key; its text is not.
    for (Variant same :
         {Variant(int16_t(1)), Variant(1.0), Variant(Currency{10000}), Variant(uint8_t(1))})
        EXPECT_TRUE(call(d, "Exists", {same}).boolValue())
            << automation::typeName(same).toStdString();
    EXPECT_FALSE(call(d, "Exists", {Variant("1")}).boolValue());
    EXPECT_FALSE(call(d, "Exists", {Variant(true)}).boolValue());
    // The date rests on the same number, 1.0, but its subtype keeps it apart from the key 1.
    EXPECT_FALSE(call(d, "Exists", {Variant::date(1.0)}).boolValue());

    // Objects are keys by identity, not by their value.
    ObjectRef a = create("Scripting.Dictionary");
    // Both a and b are empty dictionaries with equal content, so only their identity can tell them
    // apart.
    ObjectRef b = create("Scripting.Dictionary");
    call(d, "Add", {Variant(a), Variant("first")});
    EXPECT_TRUE(call(d, "Exists", {Variant(a)}).boolValue());
    EXPECT_FALSE(call(d, "Exists", {Variant(b)}).boolValue());

    // Empty is a key of its own; an array is no key at all.
    call(d, "Add", {Variant(), Variant("empty")});
    EXPECT_EQ(text(get(d, "Item", {Variant()})), "empty");
    Variant array(automation::SafeArray::fromVector({Variant(int32_t(1))}));
    // Error 13 is a type mismatch, raised for the key; the Empty item next to it is allowed, as
    // other tests add such items.
    EXPECT_EQ(errorOf([&] { call(d, "Add", {array, Variant()}); }).number(), 13);
}

TEST(Dictionary, CompareModeDecidesWhetherLetterCaseCounts) {
    ObjectRef binary = create("Scripting.Dictionary");
    call(binary, "Add", {Variant("Key"), Variant(int32_t(1))});
    EXPECT_FALSE(call(binary, "Exists", {Variant("KEY")}).boolValue());
    // In the default mode "KEY" is a second key beside "Key", so this Add succeeds.
    call(binary, "Add", {Variant("KEY"), Variant(int32_t(2))});
    EXPECT_EQ(get(binary, "Count").longValue(), 2);

    ObjectRef textual = create("Scripting.Dictionary");
    // The mode is set before the first Add because a dictionary that holds items refuses the
    // change.
    let(textual, "CompareMode", Variant(int32_t(1)));
    EXPECT_EQ(get(textual, "CompareMode").longValue(), 1);
    call(textual, "Add", {Variant("Key"), Variant(int32_t(1))});
    EXPECT_TRUE(call(textual, "Exists", {Variant("kEY")}).boolValue());
    // This is a duplicate under text comparison, although the same pair of Adds succeeded above in
    // the default mode.
    EXPECT_EQ(errorOf([&] { call(textual, "Add", {Variant("KEY"), Variant()}); }).number(), 457);
    // The key keeps the spelling it was added with.
    EXPECT_EQ(keyTexts(call(textual, "Keys")), QStringList{"Key"});

    // The mode can no longer change once there are items.
    EXPECT_EQ(errorOf([&] { let(textual, "CompareMode", Variant(int32_t(0))); }).number(), 5);
}

TEST(Dictionary, AssigningKeyRenamesInPlace) {
    ObjectRef d = create("Scripting.Dictionary");
    call(d, "Add", {Variant("a"), Variant(int32_t(1))});
    call(d, "Add", {Variant("b"), Variant(int32_t(2))});
    call(d, "Add", {Variant("c"), Variant(int32_t(3))});
    // The argument in braces is the old key and the assigned value is the new one, as in
    // d.Key("b") = "z". The entry keeps its item and its place between a and c.
    let(d, "Key", Variant("z"), {Variant("b")});
    EXPECT_EQ(keyTexts(call(d, "Keys")), (QStringList{"a", "z", "c"}));
    EXPECT_EQ(get(d, "Item", {Variant("z")}).longValue(), 2);
    EXPECT_FALSE(call(d, "Exists", {Variant("b")}).boolValue());
    // The key cannot be read through Key.
    EXPECT_EQ(errorOf([&] { get(d, "Key", {Variant("a")}); }).number(), 438);
}

TEST(Dictionary, Errors) {
    ObjectRef d = create("Scripting.Dictionary");
    call(d, "Add", {Variant("a"), Variant(int32_t(1))});
    // A second entry is needed so that the rename of a onto b has something to collide with.
    call(d, "Add", {Variant("b"), Variant(int32_t(2))});
    struct Case {
        const char* what;
        std::function<void()> run;
        int number;
    } cases[] = {
        {"Add of a key that is there",
         [&] {
             call(d, "Add", {Variant("a"), Variant()});
         },
         457},
        {"Remove of a key that is not there", [&] { call(d, "Remove", {Variant("q")}); }, 32811},
        {"Key rename of a missing key", [&] { let(d, "Key", Variant("n"), {Variant("q")}); },
         32811},
        {"Key rename onto another key", [&] { let(d, "Key", Variant("b"), {Variant("a")}); }, 457},
        {"Add with one argument", [&] { call(d, "Add", {Variant("x")}); }, 450},
        {"negative CompareMode",
         [&] {
             // A new dictionary is used because d holds items and would refuse a mode change for
             // that reason alone. On an empty one, error 5 must come from the value -1.
             ObjectRef e = create("Scripting.Dictionary");
             let(e, "CompareMode", Variant(int32_t(-1)));
         },
         5},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.run).number(), c.number) << c.what;
    // None of the failures changed the dictionary.
    EXPECT_EQ(keyTexts(call(d, "Keys")), (QStringList{"a", "b"}));
    // The refused Add of "a" carried an Empty item, so reading 1 here shows that it did not
    // overwrite the old one.
    EXPECT_EQ(get(d, "Item", {Variant("a")}).longValue(), 1);
}

TEST(Dictionary, ForEachWalksASnapshotWhileTheLoopChangesTheDictionary) {
    ObjectRef d = create("Scripting.Dictionary");
    for (int i = 0; i < 4; ++i) call(d, "Add", {Variant(int32_t(i)), Variant()});
    // The enumerator is stepped by hand so that the loop body can change the dictionary between
    // two calls of next.
    auto e = d->enumerate();
    Variant k;
    int seen = 0;
    while (e->next(k)) {
        call(d, "Remove", {k});
        // Each visited key k is replaced by 100 + k at the end of the order. A walk over the live
        // entries would reach 100 and go on adding new keys, while the snapshot stops after the
        // original four.
        call(d, "Add", {Variant(int32_t(100 + k.longValue())), Variant()});
        ++seen;
    }
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(keyTexts(call(d, "Keys")), (QStringList{"100", "101", "102", "103"}));
}

// A key of the pool by number: whole numbers, texts and fractions, which are all different keys.
Variant poolKey(int n) {
    // The remainder picks the kind of key: 3 gives the number 3, 4 gives the text "k4" and 5 gives
    // 5.5. A fraction ending in .5 cannot equal a whole number, so two different n do not yield
    // the same key.
    switch (n % 3) {
        case 0:
            return Variant(int32_t(n));
        case 1:
            return Variant(QStringLiteral("k%1").arg(n));
        default:
            return Variant(n + 0.5);
    }
}

TEST(Dictionary, AgreesWithAPlainListThroughGrowthRemovalAndRenaming) {
    // Thousands of random changes against a list of (key, item) in insertion order: the
    // dictionary grows, removes from the middle and the end, compacts and renames many times.
    ObjectRef d = create("Scripting.Dictionary");
    // The vector's order is the expected insertion order. Keys are kept as pool numbers, and
    // poolKey rebuilds the Variant when one is needed.
    std::vector<std::pair<int, int>> model;  // pool number of the key, item
    auto find = [&](int key) {
        return std::find_if(model.begin(), model.end(), [&](auto& e) { return e.first == key; });
    };
    // The fixed seed makes each run take the same steps, so a step number in a failure message can
    // be reproduced.
    uint32_t seed = 12345;
    auto next = [&](uint32_t range) {
        // The unsigned product wraps at 32 bits, which is well defined. The low bits of such a
        // generator repeat after short periods, so the shift drops them before the remainder is
        // taken.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    for (int step = 0; step < 20000; ++step) {
        // Mostly adding at first, mostly removing in the middle third, mixed at the end.
        uint32_t addWeight = step < 7000 ? 7 : step < 14000 ? 2 : 5;
        int key = static_cast<int>(next(1500));
        uint32_t op = next(10);
        auto it = find(key);
        // With op from 0 to 9, a weight of 7 means 70% adds, 20% removals and 10% renames or item
        // assignments. A weight of 2 turns this into 20%, 70% and 10%, and 5 into 50%, 40% and
        // 10%.
        if (op < addWeight) {
            int number = errorOf([&] {
                             call(d, "Add", {poolKey(key), Variant(int32_t(step))});
                         }).number();
            if (it == model.end()) {
                // Number 0 from errorOf means that the call raised no error.
                ASSERT_EQ(number, 0) << step;
                model.emplace_back(key, step);
            } else {
                ASSERT_EQ(number, 457) << step;
            }
        } else if (op < 9) {
            int number = errorOf([&] { call(d, "Remove", {poolKey(key)}); }).number();
            ASSERT_EQ(number, it == model.end() ? 32811 : 0) << step;
            if (it != model.end()) model.erase(it);
        } else if (it != model.end()) {
            // Adding a multiple of 1500, which 3 divides, keeps the kind of key: 7 may become
            // 1507, 3007 or 4507, and these are texts too. The new number lies between 1500 and
            // 5999, outside the range drawn for key, so renamed entries are not removed by later
            // steps.
            int to = key + 1500 * static_cast<int>(1 + next(3));
            // A target that is already present would raise error 457, and this call to let is not
            // wrapped in errorOf, so the step is passed over.
            if (find(to) != model.end()) continue;
            let(d, "Key", poolKey(to), {poolKey(key)});
            // Only the key number changes, not the place in the vector, matching the rule that a
            // rename keeps the order.
            it->first = to;
        } else {
            // Assigning through Item to a missing key adds it at the end, so the model appends as
            // well.
            let(d, "Item", Variant(int32_t(step)), {poolKey(key)});
            model.emplace_back(key, step);
        }
        if (step % 1000 == 999 || step == 19999) {
            ASSERT_EQ(get(d, "Count").longValue(), static_cast<int>(model.size())) << step;
            Variant keys = call(d, "Keys");
            Variant items = call(d, "Items");
            ASSERT_EQ(keys.arrayValue()->size(), model.size());
            for (size_t i = 0; i < model.size(); ++i) {
                ASSERT_TRUE(keys.arrayValue()->data()[i].sameAs(poolKey(model[i].first)))
                    << step << " at " << i;
                ASSERT_EQ(items.arrayValue()->data()[i].longValue(), model[i].second);
            }
            // The range covers drawn numbers below 1500 and renamed ones up to 5999. The stride 7
            // is not a multiple of 3, so the sample contains keys of each kind.
            for (int k = 0; k < 6000; k += 7)
                ASSERT_EQ(call(d, "Exists", {poolKey(k)}).boolValue(), find(k) != model.end())
                    << step << " key " << k;
        }
    }
    call(d, "RemoveAll");
    EXPECT_EQ(get(d, "Count").longValue(), 0);
    // The dictionary must still accept keys after it grew, shrank and was emptied, with none of
    // the old ones coming back.
    call(d, "Add", {poolKey(1), Variant()});
    EXPECT_EQ(keyTexts(call(d, "Keys")), QStringList{"k1"});
}

TEST(Dictionary, TextComparisonOverManyKeys) {
    ObjectRef d = create("Scripting.Dictionary");
    let(d, "CompareMode", Variant(int32_t(1)));
    for (int i = 0; i < 3000; ++i)
        call(d, "Add", {Variant(QStringLiteral("Key%1").arg(i)), Variant(int32_t(i))});
    for (int i = 0; i < 3000; i += 2) {
        // The lookup and the removal use two spellings that differ from the stored one, so both
        // must ignore letter case among thousands of keys. The loop takes out the even numbers and
        // leaves 1500 odd ones.
        ASSERT_EQ(get(d, "Item", {Variant(QStringLiteral("KEY%1").arg(i))}).longValue(), i);
        call(d, "Remove", {Variant(QStringLiteral("kEy%1").arg(i))});
    }
    EXPECT_EQ(get(d, "Count").longValue(), 1500);
    EXPECT_TRUE(call(d, "Exists", {Variant("KEY2999")}).boolValue());
    EXPECT_FALSE(call(d, "Exists", {Variant("key2998")}).boolValue());
    QStringList keys = keyTexts(call(d, "Keys"));
    EXPECT_EQ(keys.first(), "Key1");  // the spelling it was added with, in its place
    EXPECT_EQ(keys.last(), "Key2999");

    // Once every item is gone the mode may change again.
    for (int i = 1; i < 3000; i += 2) call(d, "Remove", {Variant(QStringLiteral("key%1").arg(i))});
    let(d, "CompareMode", Variant(int32_t(0)));
    // Back in binary mode a and A are different keys. Had the old text comparison stayed in force,
    // the second Add would fail with error 457.
    call(d, "Add", {Variant("a"), Variant()});
    call(d, "Add", {Variant("A"), Variant()});
    EXPECT_EQ(get(d, "Count").longValue(), 2);
}

TEST(Dictionary, StoresObjectsWithSet) {
    ObjectRef d = create("Scripting.Dictionary");
    ObjectRef inner = create("Scripting.Dictionary");
    std::vector<Variant> args{Variant("inner"), Variant(inner)};
    // Set is the call kind for assigning an object reference, as opposed to a plain value. The key
    // comes first in args and the object to store comes last.
    d->invoke(u"Item", automation::CallKind::Set, args);
    // The comparison is with inner itself, so the dictionary must hand back the same object and
    // not a copy of it.
    EXPECT_EQ(get(d, "Item", {Variant("inner")}).objectValue(), inner);
    EXPECT_EQ(d->typeName(), "Dictionary");
}

}  // namespace
