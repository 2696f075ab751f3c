// Fuzz target for script source: parse, compile and run arbitrary text on the script host
// with a small step budget and small allocation caps. The runtime is the standard one, except
// that CreateObject makes only objects that do not touch files.
#include <cstddef>
#include <cstdint>

#include "automation/error.h"
#include "objects/registry.h"
#include "script/engine.h"
#include "script/runtime.h"

namespace {

constexpr size_t kFuzzStackSlots = 4096;

const script::Runtime& fuzzRuntime() {
    static script::Runtime* runtime = [] {
        auto* r = new script::Runtime;
        script::registerStandardRuntime(*r);
        r->addFunction(QStringLiteral("CreateObject"), 1, 2,
                       [](script::CallContext&, automation::Args a) {
                           QString id = a[0].isString() ? a[0].stringValue() : QString();
                           if (id.compare(u"Scripting.Dictionary", Qt::CaseInsensitive) != 0 &&
                               id.compare(u"VBScript.RegExp", Qt::CaseInsensitive) != 0)
                               throw automation::Error(automation::errc::CannotCreateObject);
                           return automation::Variant(script::createRuntimeObject(id));
                       });
        return r;
    }();
    return *runtime;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A stack for the step budget rather than for the deepest script a screen may run: an
    // engine per input keeps every input reproducible on its own, and a small stack keeps
    // making one cheap.
    script::Engine engine(fuzzRuntime(), kFuzzStackSlots);
    engine.setStepLimit(20000);
    engine.setTimeout(5000);
    engine.setLimits(size_t(1) << 16, qsizetype(1) << 20);
    script::HostHooks quiet;
    quiet.messageBox = [](const QString&, int, const QString&) { return 1; };
    quiet.inputBox = [](const QString&, const QString&, const QString& d) {
        return std::optional<QString>(d);
    };
    engine.setHooks(quiet);
    try {
        engine.addCode(text);
    } catch (const automation::Error&) {
    }
    try {
        engine.eval(text);
    } catch (const automation::Error&) {
    }
    return 0;
}
