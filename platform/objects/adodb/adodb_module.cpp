// The entry of the ADODB library when it is built as a module loaded on first use.
#include "adodb_objects.h"
#include "objects/module_loader.h"

YFL_MODULE_ENTRY(script::createAdodbObject)
