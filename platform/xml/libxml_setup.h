// One-time preparation of libxml2 for this process: the Shift-JIS encoding names decode as
// code page 932, and no external entity or DTD is ever loaded, whatever a document asks for.
#pragma once

namespace xml::detail {

// Safe to call from every parse; the work is done once.
void ensureLibxmlReady();

// Registers the CP932 decoder under the Shift-JIS names (called by ensureLibxmlReady).
void registerShiftJisHandlers();

}  // namespace xml::detail
