// Object: the one late-binding interface. A class describes its members once in a static
// member table; every access from scripts, the model, the services and the engine goes through
// invoke(). Objects may raise events (a name plus by-reference arguments) to their listeners.
#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "listener_list.h"
#include "variant.h"

namespace automation {

// Arguments of a call, in order. The callee may write into an argument that its member takes
// by reference; the caller decides what it passes: its own variable (by reference) or a copy.
// For a property let or set, the value being assigned is the last argument.
using Args = std::span<Variant>;

enum class CallKind : uint8_t { Method = 1, Get = 2, Let = 4, Set = 8 };
inline constexpr uint8_t operator|(CallKind a, CallKind b) { return uint8_t(a) | uint8_t(b); }
inline constexpr uint8_t operator|(uint8_t a, CallKind b) { return a | uint8_t(b); }

class Object;

struct Member {
    QString name;
    uint8_t kinds = 0;      // which CallKinds the member answers
    uint32_t byRefMask = 0;  // bit i set: argument i is taken by reference
    bool isDefault = false;  // the default member (name "" or DISPID_VALUE)
    // False for a plain property: arguments given to its get apply to the value it returns
    // (obj.Items(1) is the first item of the collection Items gives).
    bool takesArguments = true;
    std::function<Variant(Object& self, CallKind kind, Args args)> call;
};

// The member table of one class, built once (usually as a function-local static).
class ClassInfo {
public:
    ClassInfo(QString name, std::vector<Member> members);

    const QString& name() const { return name_; }
    const std::vector<Member>& members() const { return members_; }
    // Index of a member by name without regard to letter case, -1 when there is none.
    int find(QStringView name) const;
    int defaultMember() const { return default_; }

private:
    int findLowered(QStringView lowered, size_t hash) const;

    QString name_;
    std::vector<Member> members_;
    // Open addressing over the lowered names: every call by name looks here, so a name in
    // plain ASCII is lowered on the stack and never allocates.
    std::vector<QString> lowered_;  // per member
    std::vector<int> slots_;        // member index + 1, 0 for a free slot; a power of two long
    int default_ = -1;
};

// Builders that keep member tables short and typed: `T` is the class the table belongs to.
template <class T>
struct Members {
    using Get = std::function<Variant(T&)>;
    using Let = std::function<void(T&, const Variant&)>;
    using Call = std::function<Variant(T&, Args)>;

    // A property with a getter and, optionally, a let (value) setter.
    static Member property(QString name, Get get, Let let = {}, bool isDefault = false) {
        Member m;
        m.name = std::move(name);
        m.isDefault = isDefault;
        m.takesArguments = false;
        m.kinds = uint8_t(CallKind::Get) | (let ? uint8_t(CallKind::Let) : 0);
        m.call = [get = std::move(get), let = std::move(let)](Object& o, CallKind k, Args a) -> Variant {
            T& self = static_cast<T&>(o);
            if (k == CallKind::Let) {
                let(self, a.back());
                return {};
            }
            return get(self);
        };
        return m;
    }
    // An object property with a getter and, optionally, a set (reference) setter.
    static Member objectProperty(QString name, Get get, Let set = {}, bool isDefault = false) {
        Member m = property(std::move(name), std::move(get), std::move(set), isDefault);
        if (m.kinds & uint8_t(CallKind::Let)) m.kinds = uint8_t(CallKind::Get) | CallKind::Set;
        auto inner = m.call;
        m.call = [inner](Object& o, CallKind k, Args a) {
            return inner(o, k == CallKind::Set ? CallKind::Let : k, a);
        };
        return m;
    }
    // A member with arguments; `kinds` says how it may be called (a method, an indexed
    // property get, ...), `byRefMask` which arguments it writes back.
    // The callable is held as it is, not in a second std::function: every call of a member
    // goes through Member::call, and one indirect call is enough.
    template <class F>
    static Member method(QString name, F call, uint32_t byRefMask = 0,
                         uint8_t kinds = uint8_t(CallKind::Method) | CallKind::Get,
                         bool isDefault = false) {
        static_assert(std::is_invocable_r_v<Variant, F&, T&, Args>);
        Member m;
        m.name = std::move(name);
        m.kinds = kinds;
        m.byRefMask = byRefMask;
        m.isDefault = isDefault;
        m.call = [call = std::move(call)](Object& o, CallKind, Args a) -> Variant {
            return call(static_cast<T&>(o), a);
        };
        return m;
    }
    // A member that sees the call kind itself (indexed properties with get and let).
    template <class F>
    static Member raw(QString name, uint8_t kinds, F call, uint32_t byRefMask = 0,
                      bool isDefault = false) {
        static_assert(std::is_invocable_r_v<Variant, F&, T&, CallKind, Args>);
        Member m;
        m.name = std::move(name);
        m.kinds = kinds;
        m.byRefMask = byRefMask;
        m.isDefault = isDefault;
        m.call = [call = std::move(call)](Object& o, CallKind k, Args a) -> Variant {
            return call(static_cast<T&>(o), k, a);
        };
        return m;
    }
};

// Walks a collection for a for-each.
class Enumerator {
public:
    virtual ~Enumerator() = default;
    // The next item into `out`; false at the end.
    virtual bool next(Variant& out) = 0;
};

// Walks a copy of the items taken when the for-each starts, so that the loop's body may change
// the collection without disturbing the walk.
class VectorEnumerator : public Enumerator {
public:
    explicit VectorEnumerator(std::vector<Variant> items) : items_(std::move(items)) {}
    bool next(Variant& out) override;

private:
    std::vector<Variant> items_;
    size_t pos_ = 0;
};

// Kept by an object for one event that it raises often (a field's Change with every value
// written): the route generation in which nobody handled that event. While no route changes,
// raising it again costs this comparison and no visit to the object's listeners, which lie
// elsewhere in memory.
class QuietEvent {
public:
    // Whether the event is known to reach nobody, as the routes stand now.
    bool known() const { return generation_ == eventRouteGeneration(); }

private:
    friend class Object;
    uint64_t generation_ = 0;
};

class Object : public std::enable_shared_from_this<Object> {
public:
    using EventHandler = std::function<void(const QString& event, Args args)>;

    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // The member table; TypeName of the object is its class name.
    virtual const ClassInfo& classInfo() const = 0;
    virtual QString typeName() const { return classInfo().name(); }

    // Member id by name (case-insensitive), or -1. The empty name is the default member.
    // Objects with members that are not in their table (script class instances, extenders)
    // override this and invoke(int, ...).
    virtual int findMember(QStringView name) const;
    virtual Variant invoke(int id, CallKind kind, Args args);
    // Bit i set: argument i of that member is taken by reference.
    virtual uint32_t byRefMask(int id) const;

    // Late-bound call by name; error 438 when the member does not exist or does not answer
    // that kind of call.
    Variant invoke(QStringView name, CallKind kind, Args args);
    Variant get(QStringView name) { return invoke(name, CallKind::Get, {}); }
    Variant get(QStringView name, std::initializer_list<Variant> args);
    void let(QStringView name, Variant value);
    void set(QStringView name, Variant value);
    Variant call(QStringView name, std::initializer_list<Variant> args = {});
    bool hasMember(QStringView name) const { return findMember(name) >= 0; }

    // A hint for walks that write through many objects lying far apart in memory (a load
    // writes every field of a screen): asks for the memory of the objects that a write
    // through this one goes on to, without reading it. With `depth` above 0 those objects
    // pass the hint on to theirs instead, reading only what the hint of one depth less asked
    // for: a walk gives an object depth 0 a few steps ahead and depth 1 a few steps later.
    // Here: the event state (listeners and the events found quiet), which every event raised
    // reads first.
    virtual void prefetchReferences(int depth) const;

    // For-each support; error 451 for an object that is not a collection.
    virtual std::unique_ptr<Enumerator> enumerate();

    // Event listeners, called in the order they connected; the returned id disconnects.
    int connectEvents(EventHandler handler);
    void disconnectEvents(int id);
    // Whether an event raised now would reach anyone: an object that relays its events in a
    // wrapper (an extender's ObjectEvent) makes the wrapper only for someone to receive it.
    bool hasEventListeners() const;
    size_t eventListenerCount() const;
    bool hasEventListener(int id) const;

    template <class T>
    std::shared_ptr<T> self() { return std::static_pointer_cast<T>(shared_from_this()); }

protected:
    // Delivers the event to every listener; listeners may change by-reference arguments.
    // False when no listener did anything with it: an event that every listener ignored is
    // not delivered again until a route changes (see listener_list.h).
    bool raiseEvent(const QString& name, Args args);
    bool raiseEvent(const QString& name) { return raiseEvent(name, {}); }
    // The same, for an event whose quiet state the object keeps itself: `quiet` belongs to
    // this object and to this one name.
    bool raiseEvent(const QString& name, Args args, QuietEvent& quiet);
    bool raiseEvent(const QString& name, QuietEvent& quiet) { return raiseEvent(name, {}, quiet); }
    // The same delivery for an event whose listeners decide by its arguments (an event that
    // carries another one): it is always delivered.
    bool deliverEvent(const QString& name, Args args);

private:
    struct EventState;

    // Listeners and the events they all ignored, made when the first listener connects: most
    // objects (a layout control's properties, its collections) never have one, and every
    // object then costs a pointer instead of the lists.
    std::unique_ptr<EventState> events_;
};

// A weak back link (Parent): does not keep the target alive.
using WeakObjectRef = std::weak_ptr<Object>;

// TypeName of a variant, as scripts see it ("Empty", "Long", "yField", "Nothing", "Variant()").
QString typeName(const Variant& v);

// The object a variant holds; error 424 when it is not an object, 91 when it is Nothing.
Object& objectOf(const Variant& v);

}  // namespace automation
