// libFuzzer target: arbitrary bytes as the text given to yParser.XML (let), read into a small
// department screen of stand-in fields, then written back with XML (get).
#include <cstddef>
#include <cstdint>

#include "automation/error.h"
#include "model/ycollections.h"
#include "model/yparser.h"

namespace {

using automation::Variant;
using namespace yflparser;

// One Variant backs all three properties, so text written through Value by the reader also comes
// back from Caption and Text, which have no setter.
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

// Builds 52 controls: two department fields and five fields for each of ten rows. Both names are
// set without a suffix; the row number goes into the "occurrence" property.
std::shared_ptr<yParser> screen() {
    auto parser = yParser::create();
    auto controls = yControls::create();
    auto add = [&](const char* name, int occurrence, ControlTypeName type) {
        auto c = yControl::create();
        c->SetControlType(type);
        c->SetControlName(QString::fromUtf8(name));
        c->SetName(QString::fromUtf8(name));
        auto p = yProperty::create();
        p->SetName(QStringLiteral("occurrence"));
        p->SetValue(Variant(QString::number(occurrence)));
        c->Properties()->Add(p, p->Name());
        c->SetEntity(std::make_shared<Field>());
        controls->Add(c, c->Name());
    };
    add("deptno", 1, ect_TextBox);
    // As a label, this is passed over by the reader's text box lookup, so a DNAME element in the
    // input writes nothing.
    add("dname", 1, ect_Label);
    // An eleventh EMP element finds no text box for its values, and the reader skips them.
    for (int k = 1; k <= 10; ++k)
        for (const char* f : {"empno", "ename", "job", "mgr", "hiredate"}) add(f, k, ect_TextBox);
    parser->SetControls(controls);
    return parser;
}

// The reader writes only fields the document names, so values from an earlier document would
// otherwise remain. The cast relies on screen() giving every control a Field.
void clear(yParser& parser) {
    const auto& controls = parser.Controls();
    for (int i = 1; i <= controls->Count(); ++i)
        static_cast<Field&>(controls->itemAt(i)->entity()).value = Variant();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The screen is built once and reused, so each input must start with clear(), also after one
    // that threw halfway through.
    static auto parser = screen();
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        clear(*parser);
        parser->SetXML(text);
        // Reading what the writer wrote is stable after one round (the first may drop
        // white-space-only values and close gaps between rows).
        QString first = parser->XML();
        clear(*parser);
        parser->SetXML(first);
        QString second = parser->XML();
        clear(*parser);
        parser->SetXML(second);
        // Compares the second and third outputs; the first is never compared. The trap is not an
        // exception, so the catch below cannot hide it.
        if (parser->XML() != second) __builtin_trap();
    } catch (const automation::Error&) {
    }
    return 0;
}
