// libFuzzer target: arbitrary bytes as a layout document opened in the designer. A document
// the designer accepts must come back byte for byte, and its edits must read back as made and
// leave the bytes before them untouched; anything else may fail only with its own errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "automation/error.h"
#include "layout_source.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    designer::LayoutSource source;
    try {
        source = designer::LayoutSource::fromBytes(input);
    } catch (const automation::Error&) {
        return 0;
    }
    require(source.bytes() == input);
    if (source.controls().empty()) return 0;
    try {
        const auto* left = source.controls().front().attribute(u"left");
        const qsizetype untouched =
            left ? left->valueBegin : source.controls().front().attributesEnd;
        source.setNumber(0, QStringLiteral("left"), 12.5);
        require(source.controls().front().number(u"left") == 12.5);
        require(source.bytes().left(untouched) == input.left(untouched));
        const QString caption = QStringLiteral("a<b & \"c\" ]]> ①");
        source.setProperty(0, QStringLiteral("caption"), caption);
        require(source.controls().front().propertyText(u"caption") == caption);
        source.setScript(0, QStringLiteral("fuzz_events"), QStringLiteral("x = \"]]>\" & 1"));
        const size_t count = source.controls().size();
        source.removeControl(int(count) - 1);
        require(source.controls().size() == count - 1);
    } catch (const automation::Error&) {
        // An encoding that cannot hold a character, or a document shape the edit refuses.
    }
    return 0;
}
