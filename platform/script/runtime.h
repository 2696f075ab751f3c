// Runtime: the table of what scripts find besides their own code. Built-in functions (a name,
// how many arguments they take, which they take by reference, and a native function), named
// constants, the classes that CreateObject makes by ProgID and the classes that New makes by
// name. Every host starts from Runtime::standard(); libraries add to it at start-up, e.g.
//
//   script::Runtime::standard().addCreatable("YFLParser.yParser",
//                                            [] { return std::make_shared<yParser>(); });
#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "automation/object.h"

namespace script {

class EngineCore;
struct Frame;
class ErrObject;

// What a built-in function may ask of the host that runs it.
class CallContext {
public:
    CallContext(EngineCore& core, Frame* frame, const QString& name, bool statement = false)
        : core_(core), frame_(frame), name_(name), statement_(statement) {}

    // The name the script called the function by (for messages).
    const QString& functionName() const { return name_; }
    // Whether the call is a statement of its own (`CInt 1`, `Call CInt(1)`), its result unused.
    bool isStatement() const { return statement_; }

    // Eval and Execute see the variables of the procedure that called them.
    automation::Variant eval(QStringView expression);
    void execute(QStringView statements);
    void executeGlobal(QStringView statements);
    // GetRef: an object whose default method calls the procedure; error 5 when there is none.
    automation::ObjectRef procedureRef(QStringView name);
    // CreateObject by ProgID; error 429 when no class of that ProgID is registered.
    automation::ObjectRef createObject(QStringView progId);
    ErrObject& err();
    // The host's message box: returns the button pressed (1 = OK).
    int messageBox(const QString& prompt, int buttons, const QString& title);
    // The host's input box; nullopt when the user cancels.
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText);
    // Seconds since midnight at the host's clock, as Timer gives them.
    double secondsSinceMidnight() const;

    EngineCore& core() { return core_; }

private:
    EngineCore& core_;
    Frame* frame_;
    const QString& name_;
    bool statement_;
};

using NativeFunction = std::function<automation::Variant(CallContext&, automation::Args)>;
using ObjectFactory = std::function<automation::ObjectRef()>;
// Makes the objects of a whole library of classes by ProgID; nullptr for a class it lacks.
using LibraryFactory = std::function<automation::ObjectRef(QStringView progId)>;

struct Builtin {
    QString name;
    int minArgs = 0;
    int maxArgs = 0;  // -1: any number
    uint32_t byRefMask = 0;
    NativeFunction function;       // empty for a constant
    automation::Variant constant;  // the value of a constant
    bool isConstant() const { return !function; }
};

class Runtime {
public:
    Runtime() = default;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The table of every host, with the runtime library and the built-in objects registered
    // on first use. The registry (registry.cpp) defines it: it is the one place that knows
    // them, so that the language itself depends on none of them.
    static Runtime& standard();

    // A function; registering a name again replaces it. Arguments that a script leaves out
    // are not passed (args.size() says how many came); fewer than minArgs or more than
    // maxArgs is error 450 before the function runs.
    void addFunction(const QString& name, int minArgs, int maxArgs, NativeFunction function,
                     uint32_t byRefMask = 0);
    void addConstant(const QString& name, automation::Variant value);
    // CreateObject("progId"); ProgIDs are compared without regard to letter case.
    void addCreatable(const QString& progId, ObjectFactory factory);
    // CreateObject("library.class") for every ProgID whose library part (before the first
    // ".") is `library` and that has no factory of its own, so that a library loaded only
    // when first used needs no list of its classes here.
    void addCreatableLibrary(const QString& library, LibraryFactory factory);
    // New name (for classes that are part of the language, such as RegExp).
    void addClass(const QString& name, ObjectFactory factory);

    const Builtin* find(QStringView name) const;
    // Error 429 when the ProgID is unknown or the factory gives nothing.
    automation::ObjectRef create(QStringView progId) const;
    // Null when no class of that name is registered.
    automation::ObjectRef instantiate(QStringView name) const;
    // Whether New `name` makes a registered class (such as RegExp) rather than a script class.
    bool hasClass(QStringView name) const;

private:
    // A function or constant with what finding it by any spelling needs.
    struct Entry {
        Builtin builtin;
        size_t hash = 0;  // of the lowered name
        QString lowered;  // set only when the name is not short plain ASCII
    };
    static constexpr size_t kChunk = 64;

    Builtin& slot(const QString& name);
    const Entry* lookUp(QStringView lowered, size_t hash) const;
    void insert(uint32_t index);

    // Entries live in chunks that never move: compiled code points at their Builtins, and a
    // table of some hundred names is filled at every start without an allocation per name.
    std::vector<std::unique_ptr<Entry[]>> chunks_;
    uint32_t count_ = 0;
    // Open addressing over the entries: index + 1, 0 for a free slot; a power of two long.
    std::vector<uint32_t> slots_;
    QHash<QString, ObjectFactory> creatable_;
    QHash<QString, LibraryFactory> libraries_;
    QHash<QString, ObjectFactory> classes_;
};

}  // namespace script
