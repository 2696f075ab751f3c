// The entry of the RegExp library when it is built as a module loaded on first use, so that a
// script that never matches a pattern does not pay for loading PCRE2.
#include "objects/module_loader.h"
#include "regexp.h"

namespace {

automation::ObjectRef createRegExpObject(QStringView progId) {
    if (progId.compare(u"VBScript.RegExp", Qt::CaseInsensitive) == 0)
        return std::make_shared<script::RegExp>();
    return nullptr;
}

}  // namespace

YFL_MODULE_ENTRY(createRegExpObject)
