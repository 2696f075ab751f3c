// The classes the engine document creates by identifier (controls, service controls) and the
// model's classes that scripts may create with CreateObject.
#pragma once

namespace engine {

void registerLibraryClasses();

}  // namespace engine
