// Start-up of the engine document (layout read to page shown) for layouts of 100 to 100,000
// controls, against a plain Qt program that creates and shows the same labels, line edits and
// buttons. BM_EngineStartUp times both in each iteration and reports the ratio as
// `vs_plain_qt`, so that the comparison is made in one run on the same machine state.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bin/bench_engine
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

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

// The plain Qt program: the same widgets at the same places on one page, shown.
void plainQtStartUp(int n) {
    QWidget page;
    for (int i = 0; i < n; ++i) {
        const int row = i / 3, col = i % 3;
        QWidget* w;
        if (col == 0)
            w = new QLabel(QStringLiteral("名前"), &page);
        else if (col == 1 || row % 10)
            w = new QLineEdit(&page);
        else
            w = new QPushButton(QStringLiteral("b"), &page);
        w->setGeometry(10 + col * 130, 10 + row * 30, 113, 23);
    }
    page.show();
    QCoreApplication::processEvents();
}

void BM_EngineStartUp(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("demo.xml")));
    f.open(QIODevice::WriteOnly);
    f.write(layoutOf(n));
    f.close();
    double engineMs = 0, plainMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        {
            engine::YEngine doc(dir.path());
            if (!doc.startUp()) state.SkipWithError("start-up failed");
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(doc.ctrlExtenders());
            engineMs += clock.nsecsElapsed() / 1e6;
            // Tearing the page down is not start-up.
            state.PauseTiming();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clock.restart();
        plainQtStartUp(n);
        plainMs += clock.nsecsElapsed() / 1e6;
        state.ResumeTiming();
    }
    state.counters["vs_plain_qt"] = engineMs / plainMs;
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
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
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
