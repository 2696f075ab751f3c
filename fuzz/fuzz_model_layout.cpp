// libFuzzer target: arbitrary bytes as a layout document file, read by the layout loader.
// Any outcome but a crash, a leak or undefined behaviour is fine: the loader may fail with
// its own errors, and whatever it built must stay usable.
#include <cstddef>
#include <cstdint>

#include "automation/error.h"
#include "model/ycollections.h"
#include "model/yparser.h"
#include "xml/dom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xml::Document doc;
    doc.loadBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    auto parser = yflparser::yParser::create();
    try {
        parser->loadLayoutDocument(doc);
    } catch (const automation::Error&) {
    }
    // Walk what was built, as the engine does after loading.
    if (const auto& controls = parser->Controls()) {
        for (int i = 1; i <= controls->Count(); ++i) {
            auto c = controls->itemAt(i);
            try {
                (void)c->Name();
                (void)c->XMLText();
            } catch (const automation::Error&) {
            }
            for (int j = 1; j <= c->Scripts()->Count(); ++j) (void)c->Scripts()->itemAt(j)->Text();
        }
    }
    return 0;
}
