// Loading a data document into the screen (the data control's SetXML on a started engine
// document: every field emptied, then the document's values written into the fields) against
// the reader alone on the same document and the same names, whose live controls only store
// the value. Both are timed in each iteration and the ratio per row is `vs_reader`; the
// first load and the later ones are also given apart.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bin/bench_engine
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "automation/conversions.h"
#include "model/ycollections.h"
#include "model/yparser.h"
#include "yengine.h"

namespace {

using automation::Variant;

const char* kRowFields[] = {"empno", "ename", "job", "mgr", "hiredate"};

// A screen of department fields and `rows` rows of five text fields, with no scripts.
QByteArray layoutWithRows(int rows) {
    QByteArray body;
    int top = 10;
    auto field = [&](const char* name, int occurrence, int left) {
        body += "<yfl:control type=\"textbox\" name=\"" + QByteArray(name) + "\" top=\"" +
                QByteArray::number(top) + "\" left=\"" + QByteArray::number(left) +
                "\" height=\"6\" width=\"30\"><occurrence>" + QByteArray::number(occurrence) +
                "</occurrence><fieldtype>text</fieldtype><size>20</size></yfl:control>";
    };
    field("deptno", 1, 10);
    field("dname", 1, 45);
    for (int k = 1; k <= rows; ++k) {
        top += 8;
        for (int f = 0; f < 5; ++f) field(kRowFields[f], k, 10 + f * 35);
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s xmlns:yfl=\"urn:b\"><area><extras>"
           "<p name=\"pageheight\">297</p><p name=\"pagewidth\">210</p></extras>" +
           body + "</area></s>";
}

// A department with `rows` rows; `variant` changes every value, so that each load changes
// every field.
QString documentWithRows(int rows, int variant) {
    QString text =
        QStringLiteral("<DEPT deptno=\"10\">\r\n<deptno>%1</deptno>\r\n<dname>企画</dname>\r\n")
            .arg(10 + variant);
    for (int k = 1; k <= rows; ++k) {
        text += QStringLiteral("<EMP empno=\"%1\">\r\n").arg(k);
        for (const char* f : kRowFields)
            text +=
                QStringLiteral("<%1>%2-%3</%1>\r\n").arg(QString::fromUtf8(f)).arg(k).arg(variant);
        text += QStringLiteral("</EMP>\r\n");
    }
    return text + QStringLiteral("</DEPT>");
}

// A live control that only stores its value: what the reader costs without a screen.
class StoredValue : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<StoredValue>;
        static const automation::ClassInfo info(
            QStringLiteral("StoredValue"),
            {M::property(
                QStringLiteral("Value"), [](StoredValue& f) { return f.value; },
                [](StoredValue& f, const Variant& v) { f.value = v; })});
        return info;
    }
    Variant value;
};

// The reader's own model: the same layout, each text box with a stored value as its live
// control.
std::shared_ptr<yflparser::yParser> readerOnly(const QString& layoutPath) {
    auto parser = yflparser::yParser::create();
    parser->LoadLayout(Variant(layoutPath));
    auto it = parser->Controls()->enumerate();
    Variant item;
    while (it->next(item)) {
        auto* control = static_cast<yflparser::yControl*>(item.objectValue().get());
        if (control->ControlType() == yflparser::ect_TextBox)
            control->SetEntity(std::make_shared<StoredValue>());
    }
    return parser;
}

void BM_ScreenLoad(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("demo.xml")));
    f.open(QIODevice::WriteOnly);
    f.write(layoutWithRows(rows));
    f.close();
    engine::YEngine doc(dir.path());
    if (!doc.startUp()) return state.SkipWithError("start-up failed");
    QCoreApplication::processEvents();
    automation::ObjectRef data = doc.controls()->item(engine::kDataControl);
    auto reader = readerOnly(f.fileName());
    const QString documents[2] = {documentWithRows(rows, 1), documentWithRows(rows, 2)};

    double screenMs = 0, readerMs = 0;
    // The first load of a screen also finds out which of its events nobody handles; later
    // loads know it.
    double firstScreenMs = 0, firstReaderMs = 0;
    int iteration = 0;
    for (auto _ : state) {
        const QString& text = documents[iteration++ % 2];
        QElapsedTimer clock;
        clock.start();
        data->call(u"SetXML", {Variant(text)});
        const double screen = clock.nsecsElapsed() / 1e6;
        clock.restart();
        reader->SetXML(text);
        const double alone = clock.nsecsElapsed() / 1e6;
        if (iteration == 1) {
            firstScreenMs = screen;
            firstReaderMs = alone;
        }
        screenMs += screen;
        readerMs += alone;
        state.SetIterationTime((screen + alone) / 1e3);
    }
    state.counters["screen_us_per_row"] = screenMs * 1e3 / iteration / rows;
    state.counters["reader_us_per_row"] = readerMs * 1e3 / iteration / rows;
    state.counters["vs_reader"] = screenMs / readerMs;
    state.counters["first_vs_reader"] = firstScreenMs / firstReaderMs;
    if (iteration > 1)
        state.counters["later_vs_reader"] = (screenMs - firstScreenMs) / (readerMs - firstReaderMs);
}
BENCHMARK(BM_ScreenLoad)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6);

}  // namespace
