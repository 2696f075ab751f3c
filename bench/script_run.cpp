// Benchmarks of the script host: Run of an existing and of a missing procedure (a control
// raises several events per keystroke and most have no procedure), and the interpreter on
// small workloads (calls, loops, member calls).
#include <benchmark/benchmark.h>

#include "automation/error.h"
#include "script/script_control.h"

namespace {

// Event procedures of a small layout, as the engine adds them.
void addLayoutCode(script::ScriptControl& sc) {
    for (int i = 0; i < 40; ++i)
        sc.AddCode(QStringLiteral("Sub field%1_LeaveField : x = %1 : End Sub").arg(i));
    sc.AddCode("Sub btnSave_Click : End Sub");
}

void RunExisting(benchmark::State& state) {
    script::ScriptControl sc;
    addLayoutCode(sc);
    const QString name = QStringLiteral("btnSave_Click");
    for (auto _ : state) benchmark::DoNotOptimize(sc.Run(name));
}
BENCHMARK(RunExisting);

void RunIfDefinedMissing(benchmark::State& state) {
    script::ScriptControl sc;
    addLayoutCode(sc);
    const QString name = QStringLiteral("deptno_1_KeyPress");
    for (auto _ : state) benchmark::DoNotOptimize(sc.RunIfDefined(name));
}
BENCHMARK(RunIfDefinedMissing);

// The same through Run, which reports the missing procedure as an error.
void RunMissingError(benchmark::State& state) {
    script::ScriptControl sc;
    addLayoutCode(sc);
    const QString name = QStringLiteral("deptno_1_KeyPress");
    for (auto _ : state) {
        try {
            sc.Run(name);
        } catch (const automation::Error& e) {
            benchmark::DoNotOptimize(e.number());
        }
    }
}
BENCHMARK(RunMissingError);

void RecursiveCalls(benchmark::State& state) {
    script::ScriptControl sc;
    sc.AddCode(
        "Function Fib(n)\n If n < 2 Then Fib = n Else Fib = Fib(n - 1) + Fib(n - 2)\nEnd Function\n"
        "Function Go : Go = Fib(20) : End Function");
    for (auto _ : state) benchmark::DoNotOptimize(sc.Run("Go"));
}
BENCHMARK(RecursiveCalls)->Unit(benchmark::kMillisecond);

void LoopArithmetic(benchmark::State& state) {
    script::ScriptControl sc;
    sc.AddCode(
        "Function Go : Dim s, i : For i = 1 To 100000 : s = s + i Mod 7 : Next : Go = s : End "
        "Function");
    for (auto _ : state) benchmark::DoNotOptimize(sc.Run("Go"));
}
BENCHMARK(LoopArithmetic)->Unit(benchmark::kMillisecond);

void MethodCalls(benchmark::State& state) {
    script::ScriptControl sc;
    sc.AddCode(
        "Class Counter : Private t : Public Sub Add(v) : t = t + v : End Sub : End Class\n"
        "Function Go : Dim c, i : Set c = New Counter : For i = 1 To 100000 : c.Add i : Next : End "
        "Function");
    for (auto _ : state) benchmark::DoNotOptimize(sc.Run("Go"));
}
BENCHMARK(MethodCalls)->Unit(benchmark::kMillisecond);

}  // namespace
