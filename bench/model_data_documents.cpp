// The data document reader and writer at scale: reading must grow linearly with the number of
// rows (a layout with as many rows as the document), and the writer, which reads fixed keys,
// must not depend on how many controls the layout has.
#include <benchmark/benchmark.h>

#include "automation/conversions.h"
#include "model/ycollections.h"
#include "model/yparser.h"

namespace {

using automation::Variant;
using namespace yflparser;

// A live control that only stores its value.
class Field : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<Field>;
        static const automation::ClassInfo info(
            QStringLiteral("Field"),
            {M::property(
                 QStringLiteral("Value"), [](Field& f) { return f.value; },
                 [](Field& f, const Variant& v) { f.value = v; }),
             M::property(QStringLiteral("Caption"), [](Field& f) { return f.value; }),
             M::property(QStringLiteral("Text"), [](Field& f) { return f.value; })});
        return info;
    }
    Variant value;
};

void addTextBox(yControls& controls, const QString& name, int occurrence, const Variant& value) {
    auto c = yControl::create();
    c->SetControlType(ect_TextBox);
    c->SetControlName(name);
    c->SetName(name);
    auto p = yProperty::create();
    p->SetName(QStringLiteral("occurrence"));
    p->SetValue(Variant(QString::number(occurrence)));
    c->Properties()->Add(p, p->Name());
    auto live = std::make_shared<Field>();
    live->value = value;
    c->SetEntity(live);
    controls.Add(c, c->Name());
}

const char* kRowFields[] = {"empno", "ename", "job", "mgr", "hiredate"};

std::shared_ptr<yParser> screenWithRows(int rows, int filler = 0) {
    auto parser = yParser::create();
    auto controls = yControls::create();
    addTextBox(*controls, QStringLiteral("deptno"), 1, Variant("10"));
    addTextBox(*controls, QStringLiteral("dname"), 1, Variant("企画"));
    for (int k = 1; k <= rows; ++k)
        for (const char* f : kRowFields)
            addTextBox(*controls, QString::fromUtf8(f), k, Variant(QStringLiteral("v%1").arg(k)));
    for (int i = 0; i < filler; ++i)
        addTextBox(*controls, QStringLiteral("filler"), i + 1, Variant("x"));
    parser->SetControls(controls);
    return parser;
}

QString documentWithRows(int rows) {
    QString text =
        QStringLiteral("<DEPT deptno=\"10\">\r\n<deptno>10</deptno>\r\n<dname>企画</dname>\r\n");
    for (int k = 1; k <= rows; ++k) {
        text += QStringLiteral("<EMP empno=\"%1\">\r\n").arg(k);
        for (const char* f : kRowFields)
            text += QStringLiteral("<%1>%2</%1>\r\n").arg(QString::fromUtf8(f)).arg(k);
        text += QStringLiteral("</EMP>\r\n");
    }
    return text + QStringLiteral("</DEPT>");
}

// Rows read into a layout with as many rows.
void BM_ReadRows(benchmark::State& state) {
    int rows = int(state.range(0));
    auto parser = screenWithRows(rows);
    QString text = documentWithRows(rows);
    for (auto _ : state) parser->SetXML(text);
    state.SetComplexityN(rows);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ReadRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// The writer on layouts of (about) 100 and 10,000 controls: ten filled rows either way.
void BM_WriteFixedKeys(benchmark::State& state) {
    int controls = int(state.range(0));
    auto parser = screenWithRows(10, controls - 52);
    size_t length = 0;
    for (auto _ : state) {
        QString text = parser->XML();
        length = size_t(text.size());
        benchmark::DoNotOptimize(text);
    }
    state.counters["controls"] = parser->Controls()->Count();
    state.counters["chars"] = double(length);
}
BENCHMARK(BM_WriteFixedKeys)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
