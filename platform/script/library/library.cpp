// The entry point of the runtime function library: every family registered into one Runtime.
#include "library.h"

namespace script {

void registerStandardLibrary(Runtime& runtime) {
    lib::registerConstants(runtime);
    lib::registerConversionFunctions(runtime);
    lib::registerTextFunctions(runtime);
    lib::registerDateFunctions(runtime);
    lib::registerMathFunctions(runtime);
    lib::registerFormatFunctions(runtime);
    lib::registerInteractionFunctions(runtime);
    lib::registerLocaleFunctions(runtime);
}

}  // namespace script
