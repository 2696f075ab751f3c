// Engine: the public face of EngineCore.
#include "engine.h"

#include "engine_core.h"
#include "err_object.h"

namespace script {

// Host calls are forwarded to one EngineCore, held by shared_ptr because procedure references keep
// a weak pointer to it.
Engine::Engine(const Runtime& runtime, size_t stackSlots)
    : core_(std::make_shared<EngineCore>(runtime, stackSlots)) {}

Engine::~Engine() {
    try {
        // This must run before the core is destroyed: ~EngineCore sets shutDown_ first, and
        // terminate() then returns without running Class_Terminate.
        core_->shutdown();
    } catch (...) {
        // Nothing may escape a destructor; what the scripts held is released regardless.
    }
}

void Engine::addObject(const QString& name, automation::ObjectRef object, bool addMembers) {
    core_->addObject(name, std::move(object), addMembers);
}

void Engine::addCode(QStringView code) {
    core_->addCode(code);
}
automation::Variant Engine::eval(QStringView expression) {
    return core_->evaluate(expression);
}
void Engine::executeGlobal(QStringView statements) {
    core_->executeGlobal(statements);
}
uint32_t Engine::definitionGeneration() const {
    return core_->definitionGeneration();
}

bool Engine::hasProcedure(QStringView name) {
    return core_->procedure(name) != nullptr;
}

std::vector<QString> Engine::procedureNames() const {
    std::vector<QString> names;
    GlobalScope& globals = core_->globals();
    // After a reset, cells stay in the table with kind None, so the kind decides, not the presence
    // of a name.
    for (const GlobalCell& c : globals.cells())
        if (c.kind == CellKind::Procedure) names.push_back(globals.lowerName(c.nameId));
    return names;
}

automation::Variant Engine::run(QStringView name, automation::Args args) {
    return core_->run(name, args);
}

bool Engine::runIfDefined(QStringView name, automation::Args args, automation::Variant* result) {
    // A single lookup serves both the test and the call; a missing name returns before any run
    // begins and leaves `result` untouched.
    GlobalCell* c = core_->procedure(name);
    if (!c) return false;
    automation::Variant r = core_->call(*c, args);
    if (result) *result = std::move(r);
    return true;
}

void Engine::setTimeout(int ms) {
    core_->setTimeout(ms);
}
int Engine::timeout() const {
    return core_->timeout();
}
void Engine::setStepLimit(uint64_t steps) {
    // Steps are compared only at interrupt checks, normally 1024 apart, so a limit of 1500 stops
    // the run at about 2048.
    core_->setStepLimit(steps);
}
void Engine::setLimits(size_t maxArrayElements, qsizetype maxTextLength) {
    core_->setLimits(maxArrayElements, maxTextLength);
}
void Engine::setHooks(HostHooks hooks) {
    core_->hooks = std::move(hooks);
}
automation::ObjectRef Engine::errObject() {
    // The returned reference shares ownership, so the Err object can outlive the engine.
    return core_->err().weak_from_this().lock();
}
void Engine::reset() {
    core_->reset();
}

}  // namespace script
