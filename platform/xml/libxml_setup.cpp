// One-time libxml2 preparation: the parser's global state, the Shift-JIS handlers, and an
// external-entity loader that refuses everything.
#include "libxml_setup.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <mutex>

namespace xml::detail {

namespace {

// Documents are parsed without DTD loading and without entity substitution, so libxml2 has no
// reason to open anything; should some path still ask, the answer is "no such resource" and
// no file or URL is touched.
xmlParserInputPtr refuseExternalResource(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}

}  // namespace

void ensureLibxmlReady() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        registerShiftJisHandlers();
        xmlSetExternalEntityLoader(refuseExternalResource);
    });
}

}  // namespace xml::detail
