// Baseline of the value layer: copying variants, the arithmetic operators on the common
// subtypes, and numbers and dates written as text. Later work keeps these from regressing.
#include <benchmark/benchmark.h>

#include <vector>

#include "automation/conversions.h"
#include "automation/operations.h"

using namespace automation;

namespace {

// ---- Copies -------------------------------------------------------------------------------

void copyVariant(benchmark::State& state, const Variant& source) {
    // The caller builds the source once, before the loop, so an iteration times only the copy's
    // construction and its destruction at the closing brace.
    for (auto _ : state) {
        Variant copy(source);
        // Nothing else reads the copy; without this the compiler could drop it and the loop would
        // time nothing.
        benchmark::DoNotOptimize(copy);
    }
}

void BM_CopyLong(benchmark::State& state) {
    copyVariant(state, Variant(int32_t(42)));
}
void BM_CopyDouble(benchmark::State& state) {
    copyVariant(state, Variant(3.25));
}
void BM_CopyDecimal(benchmark::State& state) {
    // The text is parsed here, outside the timed loop, so only copying the resulting decimal is
    // measured.
    copyVariant(state, Variant(*Decimal::parse(u"12345.6789")));
}
// A string copy shares its characters, so its cost must not grow with the length.
void BM_CopyString(benchmark::State& state) {
    // The length is the registered argument, 8 or 4096 characters.
    copyVariant(state, Variant(QString(static_cast<qsizetype>(state.range(0)), u'x')));
}
// An array copy shares its elements until one copy is written.
void BM_CopyArray(benchmark::State& state) {
    std::vector<Variant> items(static_cast<size_t>(state.range(0)), Variant(int32_t(1)));
    copyVariant(state, Variant(SafeArray::fromVector(std::move(items))));
}
// Copy and write: the cost of detaching an array of that many elements.
void BM_CopyArrayAndWrite(benchmark::State& state) {
    std::vector<Variant> items(static_cast<size_t>(state.range(0)), Variant("item"));
    // The source outlives the loop and keeps its own hold on the elements, so each fresh copy
    // starts out shared and its first write has to detach. With a single copy made before the
    // loop, only the first iteration would pay for that.
    const Variant source(SafeArray::fromVector(std::move(items)));
    for (auto _ : state) {
        Variant copy(source);
        // Writing element 0 needs a non-empty array, so arguments registered for this benchmark
        // must be at least 1.
        copy.mutableArray()[0] = Variant(int32_t(2));
        benchmark::DoNotOptimize(copy);
    }
}

BENCHMARK(BM_CopyLong);
BENCHMARK(BM_CopyDouble);
BENCHMARK(BM_CopyDecimal);
// The two lengths differ by a factor of 512; near-equal times show that the characters are shared.
BENCHMARK(BM_CopyString)->Arg(8)->Arg(4096);
BENCHMARK(BM_CopyArray)->Arg(10)->Arg(10000);
// Unlike the plain copy above, the time here is expected to rise with the element count.
BENCHMARK(BM_CopyArrayAndWrite)->Arg(10)->Arg(10000);

// ---- Arithmetic ---------------------------------------------------------------------------

template <Variant (*Op)(const Variant&, const Variant&)>
void binary(benchmark::State& state, const Variant& a, const Variant& b) {
    // The operator is a template argument, so each instantiation calls one function fixed at
    // compile time. Both operands are built by the caller and reused; the loop times the operation
    // and the destruction of its result.
    for (auto _ : state) {
        Variant r = Op(a, b);
        benchmark::DoNotOptimize(r);
    }
}

void BM_AddLong(benchmark::State& s) {
    binary<opAdd>(s, Variant(int32_t(1000)), Variant(int32_t(7)));
}
void BM_AddInteger(benchmark::State& s) {
    // The sum, 107, still fits 16 bits, so the operands never push the result out of their range.
    binary<opAdd>(s, Variant(int16_t(100)), Variant(int16_t(7)));
}
void BM_AddDouble(benchmark::State& s) {
    binary<opAdd>(s, Variant(1.5), Variant(2.25));
}
void BM_AddDecimal(benchmark::State& s) {
    // Neither 0.1 nor 0.2 has an exact binary form, while a decimal holds both exactly.
    binary<opAdd>(s, Variant(*Decimal::parse(u"0.1")), Variant(*Decimal::parse(u"0.2")));
}
void BM_AddLongDouble(benchmark::State& s) {
    binary<opAdd>(s, Variant(int32_t(3)), Variant(0.5));
}
void BM_AddLongText(benchmark::State& s) {
    // The text reads as a number, unlike the operands of BM_AddTexts, so this pair mixes a number
    // with numeric text.
    binary<opAdd>(s, Variant(int32_t(3)), Variant("12.5"));
}
void BM_AddTexts(benchmark::State& s) {
    binary<opAdd>(s, Variant("abc"), Variant("def"));
}
void BM_MulLong(benchmark::State& s) {
    binary<opMul>(s, Variant(int32_t(1000)), Variant(int32_t(7)));
}
void BM_MulDouble(benchmark::State& s) {
    binary<opMul>(s, Variant(1.5), Variant(2.25));
}
void BM_MulDecimal(benchmark::State& s) {
    // The exact product is 4.375: two and one decimal places give three.
    binary<opMul>(s, Variant(*Decimal::parse(u"1.25")), Variant(*Decimal::parse(u"3.5")));
}
void BM_MulLongDecimal(benchmark::State& s) {
    binary<opMul>(s, Variant(int32_t(3)), Variant(*Decimal::parse(u"1.5")));
}
void BM_MulCurrencyDouble(benchmark::State& s) {
    binary<opMul>(s, Variant(Currency::fromRaw(15000)), Variant(2.0));
}
void BM_ModLong(benchmark::State& s) {
    // 1000 is 142 * 7 + 6, so the remainder is 6 and not the trivial zero case.
    binary<opMod>(s, Variant(int32_t(1000)), Variant(int32_t(7)));
}
void BM_CompareLong(benchmark::State& state) {
    const Variant a(int32_t(1000)), b(int32_t(7));
    for (auto _ : state) benchmark::DoNotOptimize(compare(a, b));
}
void BM_CompareTexts(benchmark::State& state) {
    // The texts agree in their first seven characters and differ at the eighth, V against C, so a
    // comparison cannot be settled at the first character.
    const Variant a("yField_Validate"), b("yField_Change");
    for (auto _ : state) benchmark::DoNotOptimize(compare(a, b));
}

BENCHMARK(BM_AddLong);
BENCHMARK(BM_AddInteger);
BENCHMARK(BM_AddDouble);
BENCHMARK(BM_AddDecimal);
BENCHMARK(BM_AddLongDouble);
BENCHMARK(BM_AddLongText);
BENCHMARK(BM_AddTexts);
BENCHMARK(BM_MulLong);
BENCHMARK(BM_MulDouble);
BENCHMARK(BM_MulDecimal);
BENCHMARK(BM_MulLongDecimal);
BENCHMARK(BM_MulCurrencyDouble);
BENCHMARK(BM_ModLong);
BENCHMARK(BM_CompareLong);
BENCHMARK(BM_CompareTexts);

// ---- Text forms ---------------------------------------------------------------------------

void BM_NumberToText(benchmark::State& state) {
    // The mix covers zero, a whole number, a negative fraction, 15 significant digits, and a very
    // large and a very small magnitude.
    const double values[] = {0.0, 42.0, -1234.5, 3.14159265358979, 1e16, 1.5e-7};
    size_t i = 0;
    for (auto _ : state) {
        // The index cycles through the table, so the reported time is an average over the six
        // values, not the cost of one form.
        QString s = numberToText(values[i++ % std::size(values)]);
        benchmark::DoNotOptimize(s);
    }
}
void BM_DateToText(benchmark::State& state) {
    // A date alone, a time alone, and both.
    const double serials[] = {38353.0, 0.5625, 38353.75};
    size_t i = 0;
    for (auto _ : state) {
        // The whole part of a serial counts days and the fraction is the time of day: 0.5625 * 24
        // is 13.5, or 13:30, and .75 is 18:00.
        QString s = dateToText(serials[i++ % std::size(serials)]);
        benchmark::DoNotOptimize(s);
    }
}
void BM_LongToText(benchmark::State& state) {
    const Variant v(int32_t(1234567));
    for (auto _ : state) {
        QString s = toText(v);
        benchmark::DoNotOptimize(s);
    }
}
void BM_DecimalToText(benchmark::State& state) {
    // These 23 significant digits are more than a double can carry, and the digits taken as one
    // integer exceed 64 bits.
    const Variant v(*Decimal::parse(u"-12345.678901234567890123"));
    for (auto _ : state) {
        QString s = toText(v);
        benchmark::DoNotOptimize(s);
    }
}
void BM_ConcatNumber(benchmark::State& s) {
    // The right operand is a number, so its conversion to text is part of every timed iteration.
    binary<opConcat>(s, Variant("No."), Variant(int32_t(17)));
}

BENCHMARK(BM_NumberToText);
BENCHMARK(BM_DateToText);
BENCHMARK(BM_LongToText);
BENCHMARK(BM_DecimalToText);
BENCHMARK(BM_ConcatNumber);

}  // namespace
