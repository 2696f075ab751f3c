// Start-up of the engine document (layout read to page shown) for layouts of 100 to 100,000
// controls, against a plain Qt program that creates and shows the same labels, line edits and
// buttons. BM_EngineStartUp measures both in each iteration and reports the ratios of start-up
// time (`vs_plain_qt`), heap held by the shown page (`heap_vs_plain_qt`), memory the shown
// page made resident (`rss_vs_plain_qt`) and closing time (`close_vs_plain_qt`), so that the
// comparison is made in one run on the same machine state; `us_per_control` shows whether start-up
// stays linear. Run offscreen: QT_QPA_PLATFORM=offscreen build/bin/bench_engine
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <utility>

#include "demo_app.h"
#include "ui/dialogs.h"
#include "yengine.h"

namespace {

// A layout with `n` controls: rows of a label, a text field and, every tenth row, a button.
QByteArray layoutOf(int n) {
    QByteArray body;
    for (int i = 0; i < n; ++i) {
        const int row = i / 3, col = i % 3;
        const QByteArray place = QStringLiteral("top=\"%1\" left=\"%2\" height=\"6\" width=\"30\"")
                                     .arg(10 + row * 8)
                                     .arg(10 + col * 35)
                                     .toUtf8();
        const QByteArray occ = QByteArray::number(i + 1);
        if (col == 0)
            body += "<yfl:control type=\"label\" name=\"l\" " + place +
                    "><caption>名前</caption><occurrence>" + occ + "</occurrence></yfl:control>";
        else if (col == 1 || row % 10)
            body += "<yfl:control type=\"textbox\" name=\"t\" " + place + "><occurrence>" + occ +
                    "</occurrence><fieldtype>text</fieldtype><size>10</size></yfl:control>";
        else
            body += "<yfl:control type=\"commandbutton\" name=\"b" + occ + "\" " + place +
                    "><caption>b</caption><occurrence>" + occ + "</occurrence></yfl:control>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s xmlns:yfl=\"urn:b\"><area><extras>"
           "<p name=\"pageheight\">297</p><p name=\"pagewidth\">210</p></extras>" +
           body + "</area></s>";
}

// The heap in use (what the page holds, whatever the allocator keeps for later).
double heapMb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The memory resident in the process. The heap figure counts a block the allocator mapped at
// its full size even where nothing was ever written to it (the script host's value stack is
// such a block); this counts only the pages in use.
double residentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The window both pages are shown in, as a program shows a page larger than the screen.
std::unique_ptr<QScrollArea> shownInWindow(QWidget* page) {
    auto window = std::make_unique<QScrollArea>();
    window->setWidget(page);
    window->resize(1024, 768);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// The plain Qt program: the same widgets at the same places on one page, shown.
std::unique_ptr<QScrollArea> plainQtStartUp(int n) {
    auto page = new QWidget;
    for (int i = 0; i < n; ++i) {
        const int row = i / 3, col = i % 3;
        QWidget* w;
        if (col == 0)
            w = new QLabel(QStringLiteral("名前"), page);
        else if (col == 1 || row % 10)
            w = new QLineEdit(page);
        else
            w = new QPushButton(QStringLiteral("b"), page);
        w->setGeometry(10 + col * 130, 10 + row * 30, 113, 23);
    }
    page->resize(10 + 3 * 130, 10 + (n / 3 + 1) * 30);
    return shownInWindow(page);
}

// What one side of the comparison cost: start-up and closing in milliseconds, and the heap
// that the shown page holds and the memory it made resident, in MB.
struct Cost {
    double startMs = 0, closeMs = 0, heapMb = 0, residentMb = 0;
};

template <class Open>
Cost measure(Open open) {
    Cost cost;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    const double heapBefore = heapMb();
    const double residentBefore = residentMb();
    QElapsedTimer clock;
    clock.start();
    auto page = open();
    cost.startMs = clock.nsecsElapsed() / 1e6;
    cost.heapMb = heapMb() - heapBefore;
    cost.residentMb = residentMb() - residentBefore;
    clock.restart();
    page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cost.closeMs = clock.nsecsElapsed() / 1e6;
    return cost;
}

// Start-up, memory and closing of the engine document against the plain Qt program, both
// measured in each iteration (in alternating order, so that neither always runs on the heap
// the other left). The counters are the engine's figures and its ratios to the plain program.
void BM_EngineStartUp(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("demo.xml")));
    f.open(QIODevice::WriteOnly);
    f.write(layoutOf(n));
    f.close();
    auto engine = [&] {
        auto doc = new engine::YEngine(dir.path());
        if (!doc->startUp()) state.SkipWithError("start-up failed");
        benchmark::DoNotOptimize(doc->ctrlExtenders());
        return shownInWindow(doc);
    };
    auto plain = [&] { return plainQtStartUp(n); };
    Cost mine, theirs;
    int iteration = 0;
    for (auto _ : state) {
        Cost a, b;
        if (iteration++ % 2 == 0) {
            a = measure(engine);
            b = measure(plain);
        } else {
            b = measure(plain);
            a = measure(engine);
        }
        for (auto [sum, one] : {std::pair{&mine, &a}, std::pair{&theirs, &b}}) {
            sum->startMs += one->startMs, sum->closeMs += one->closeMs;
            sum->heapMb += one->heapMb, sum->residentMb += one->residentMb;
        }
        state.SetIterationTime((a.startMs + b.startMs) / 1e3);
    }
    const double k = double(iteration);
    state.counters["start_ms"] = mine.startMs / k;
    state.counters["us_per_control"] = mine.startMs / k * 1e3 / n;
    state.counters["vs_plain_qt"] = mine.startMs / theirs.startMs;
    state.counters["heap_mb"] = mine.heapMb / k;
    state.counters["heap_vs_plain_qt"] = mine.heapMb / theirs.heapMb;
    state.counters["rss_mb"] = mine.residentMb / k;
    state.counters["rss_vs_plain_qt"] = mine.residentMb / theirs.residentMb;
    state.counters["close_ms"] = mine.closeMs / k;
    state.counters["close_vs_plain_qt"] = mine.closeMs / theirs.closeMs;
    state.SetComplexityN(n);
}

void BM_PlainQtStartUp(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) plainQtStartUp(n);
    state.SetComplexityN(n);
}

BENCHMARK(BM_EngineStartUp)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_EngineStartUp)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_PlainQtStartUp)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    engine::initializeClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
