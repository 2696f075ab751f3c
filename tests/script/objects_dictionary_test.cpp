// Scripting.Dictionary driven through its members as scripts call them: order, keys of every
// kind, comparison modes, the adding read of Item, renaming keys, For Each, and its errors.
#include "automation/conversions.h"
#include "objects_test_support.h"

using namespace objects_test;
using automation::Currency;

namespace {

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
    EXPECT_EQ(errorOf([&] { get(d, "Items", {Variant(int32_t(3))}); }).number(), 9);
    std::vector<Variant> visited = forEach(d);
    ASSERT_EQ(visited.size(), 3u);
    EXPECT_EQ(text(visited[2]), "a");

    // An empty dictionary gives arrays with no elements (UBound -1).
    call(d, "RemoveAll");
    EXPECT_EQ(get(d, "Count").longValue(), 0);
    EXPECT_EQ(call(d, "Keys").arrayValue()->ubound(1), -1);
}

TEST(Dictionary, ReadingAMissingKeyThroughItemAddsIt) {
    ObjectRef d = create("Scripting.Dictionary");
    EXPECT_FALSE(call(d, "Exists", {Variant("x")}).boolValue());
    EXPECT_EQ(get(d, "Count").longValue(), 0);  // Exists does not add

    Variant v = get(d, "Item", {Variant("x")});
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(get(d, "Count").longValue(), 1);
    EXPECT_TRUE(call(d, "Exists", {Variant("x")}).boolValue());

    // The default member is Item: d("y") = 5 stores, d("y") reads.
    let(d, "", Variant(int32_t(5)), {Variant("y")});
    EXPECT_EQ(get(d, "", {Variant("y")}).longValue(), 5);
    let(d, "Item", Variant("five"), {Variant("y")});
    EXPECT_EQ(text(get(d, "Item", {Variant("y")})), "five");
    EXPECT_EQ(get(d, "Count").longValue(), 2);
}

TEST(Dictionary, KeysOfDifferentSubtypes) {
    ObjectRef d = create("Scripting.Dictionary");
    call(d, "Add", {Variant(int32_t(1)), Variant("one")});
    // The same number in another subtype is the same key; its text is not.
    for (Variant same :
         {Variant(int16_t(1)), Variant(1.0), Variant(Currency{10000}), Variant(uint8_t(1))})
        EXPECT_TRUE(call(d, "Exists", {same}).boolValue())
            << automation::typeName(same).toStdString();
    EXPECT_FALSE(call(d, "Exists", {Variant("1")}).boolValue());
    EXPECT_FALSE(call(d, "Exists", {Variant(true)}).boolValue());
    EXPECT_FALSE(call(d, "Exists", {Variant::date(1.0)}).boolValue());

    // Objects are keys by identity, not by their value.
    ObjectRef a = create("Scripting.Dictionary");
    ObjectRef b = create("Scripting.Dictionary");
    call(d, "Add", {Variant(a), Variant("first")});
    EXPECT_TRUE(call(d, "Exists", {Variant(a)}).boolValue());
    EXPECT_FALSE(call(d, "Exists", {Variant(b)}).boolValue());

    // Empty is a key of its own; an array is no key at all.
    call(d, "Add", {Variant(), Variant("empty")});
    EXPECT_EQ(text(get(d, "Item", {Variant()})), "empty");
    Variant array(automation::SafeArray::fromVector({Variant(int32_t(1))}));
    EXPECT_EQ(errorOf([&] { call(d, "Add", {array, Variant()}); }).number(), 13);
}

TEST(Dictionary, CompareModeDecidesWhetherLetterCaseCounts) {
    ObjectRef binary = create("Scripting.Dictionary");
    call(binary, "Add", {Variant("Key"), Variant(int32_t(1))});
    EXPECT_FALSE(call(binary, "Exists", {Variant("KEY")}).boolValue());
    call(binary, "Add", {Variant("KEY"), Variant(int32_t(2))});
    EXPECT_EQ(get(binary, "Count").longValue(), 2);

    ObjectRef textual = create("Scripting.Dictionary");
    let(textual, "CompareMode", Variant(int32_t(1)));
    EXPECT_EQ(get(textual, "CompareMode").longValue(), 1);
    call(textual, "Add", {Variant("Key"), Variant(int32_t(1))});
    EXPECT_TRUE(call(textual, "Exists", {Variant("kEY")}).boolValue());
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
             ObjectRef e = create("Scripting.Dictionary");
             let(e, "CompareMode", Variant(int32_t(-1)));
         },
         5},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.run).number(), c.number) << c.what;
    // None of the failures changed the dictionary.
    EXPECT_EQ(keyTexts(call(d, "Keys")), (QStringList{"a", "b"}));
    EXPECT_EQ(get(d, "Item", {Variant("a")}).longValue(), 1);
}

TEST(Dictionary, ForEachWalksASnapshotWhileTheLoopChangesTheDictionary) {
    ObjectRef d = create("Scripting.Dictionary");
    for (int i = 0; i < 4; ++i) call(d, "Add", {Variant(int32_t(i)), Variant()});
    auto e = d->enumerate();
    Variant k;
    int seen = 0;
    while (e->next(k)) {
        call(d, "Remove", {k});
        call(d, "Add", {Variant(int32_t(100 + k.longValue())), Variant()});
        ++seen;
    }
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(keyTexts(call(d, "Keys")), (QStringList{"100", "101", "102", "103"}));
}

TEST(Dictionary, StoresObjectsWithSet) {
    ObjectRef d = create("Scripting.Dictionary");
    ObjectRef inner = create("Scripting.Dictionary");
    std::vector<Variant> args{Variant("inner"), Variant(inner)};
    d->invoke(u"Item", automation::CallKind::Set, args);
    EXPECT_EQ(get(d, "Item", {Variant("inner")}).objectValue(), inner);
    EXPECT_EQ(d->typeName(), "Dictionary");
}

}  // namespace
