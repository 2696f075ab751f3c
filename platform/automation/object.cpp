// Late binding through member tables, event delivery, and the walk over a snapshot of items.
#include "object.h"

#include <QVarLengthArray>

#include "conversions.h"
#include "error.h"

namespace automation {

namespace {

// FNV-1a over the lowered name: a member name is a few characters, short enough that a
// plain multiply per character beats a general string hash, and the lookup below computes
// it in the same pass that lowers the name.
constexpr size_t kNameHashSeed = 14695981039346656037ull;
constexpr size_t nameHashStep(size_t h, char16_t c) {
    return (h ^ c) * 1099511628211ull;
}
size_t nameHash(QStringView lowered) {
    size_t h = kNameHashSeed;
    for (QChar c : lowered) h = nameHashStep(h, c.unicode());
    return h;
}

}  // namespace

ClassInfo::ClassInfo(QString name, std::vector<Member> members)
    : name_(std::move(name)), members_(std::move(members)) {
    size_t size = 8;
    while (size < members_.size() * 2) size *= 2;
    slots_.assign(size, 0);
    lowered_.reserve(members_.size());
    for (int i = 0; i < static_cast<int>(members_.size()); ++i) {
        lowered_.push_back(members_[i].name.toLower());
        if (members_[i].isDefault && default_ < 0) default_ = i;
        // Of two members with one name the later one answers.
        const QString& key = lowered_.back();
        size_t at = nameHash(key) & (size - 1);
        for (;; at = (at + 1) & (size - 1)) {
            if (slots_[at] == 0) {
                slots_[at] = i + 1;
                break;
            }
            if (lowered_[slots_[at] - 1] == key) {
                slots_[at] = i + 1;
                break;
            }
        }
    }
}

int ClassInfo::findLowered(QStringView lowered, size_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        int s = slots_[at];
        if (s == 0) return -1;
        if (QStringView(lowered_[s - 1]) == lowered) return s - 1;
    }
}

int ClassInfo::find(QStringView name) const {
    if (name.isEmpty()) return default_;
    char16_t buffer[64];
    if (name.size() <= qsizetype(std::size(buffer))) {
        bool ascii = true;
        size_t hash = kNameHashSeed;
        for (qsizetype i = 0; i < name.size(); ++i) {
            char16_t c = name[i].unicode();
            if (c >= 0x80) {
                ascii = false;
                break;
            }
            c = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
            buffer[i] = c;
            hash = nameHashStep(hash, c);
        }
        if (ascii) return findLowered(QStringView(buffer, name.size()), hash);
    }
    QString lowered = name.toString().toLower();
    return findLowered(lowered, nameHash(lowered));
}

int Object::findMember(QStringView name) const { return classInfo().find(name); }

uint32_t Object::byRefMask(int id) const {
    const auto& ms = classInfo().members();
    return id >= 0 && id < static_cast<int>(ms.size()) ? ms[id].byRefMask : 0;
}

Variant Object::invoke(int id, CallKind kind, Args args) {
    const auto& ms = classInfo().members();
    if (id < 0 || id >= static_cast<int>(ms.size())) throw Error(errc::NotSupported);
    const Member& m = ms[id];
    CallKind effective = kind;
    // A method may be read as a value and a property get may be called with arguments: the
    // platform treats both as the same dispatch.
    if (!(m.kinds & uint8_t(kind))) {
        if (kind == CallKind::Method && (m.kinds & uint8_t(CallKind::Get)))
            effective = CallKind::Get;
        else if (kind == CallKind::Get && (m.kinds & uint8_t(CallKind::Method)))
            effective = CallKind::Method;
        else if (kind == CallKind::Set && (m.kinds & uint8_t(CallKind::Let)))
            effective = CallKind::Let;
        else if (kind == CallKind::Let && (m.kinds & uint8_t(CallKind::Set)))
            effective = CallKind::Set;
        else
            throw Error(errc::NotSupported);
    }
    if ((effective == CallKind::Let || effective == CallKind::Set) && args.empty())
        throw Error(errc::WrongNumberOfArguments);
    if (!m.takesArguments && !args.empty()) {
        if (effective == CallKind::Let || effective == CallKind::Set) {
            if (args.size() > 1) throw Error(errc::WrongNumberOfArguments);
        } else {
            // The arguments index what the property gives: an object through its default
            // member, an array by its subscripts.
            Variant value = m.call(*this, effective, {});
            if (value.isObject()) return objectOf(value).invoke(QStringView(), CallKind::Get, args);
            if (value.isArray() && value.arrayValue()) {
                std::vector<int32_t> indices;
                for (const Variant& a : args) indices.push_back(toLong(a));
                return value.arrayValue()->at(indices.data(), static_cast<int>(indices.size()));
            }
            throw Error(errc::WrongNumberOfArguments);
        }
    }
    return m.call(*this, effective, args);
}

Variant Object::invoke(QStringView name, CallKind kind, Args args) {
    int id = findMember(name);
    if (id < 0) throw Error(errc::NotSupported);
    return invoke(id, kind, args);
}

Variant Object::get(QStringView name, std::initializer_list<Variant> args) {
    std::vector<Variant> a(args);
    return invoke(name, CallKind::Get, a);
}

void Object::let(QStringView name, Variant value) {
    Variant a[1] = {std::move(value)};
    invoke(name, CallKind::Let, a);
}

void Object::set(QStringView name, Variant value) {
    Variant a[1] = {std::move(value)};
    invoke(name, CallKind::Set, a);
}

Variant Object::call(QStringView name, std::initializer_list<Variant> args) {
    std::vector<Variant> a(args);
    return invoke(name, CallKind::Method, a);
}

std::unique_ptr<Enumerator> Object::enumerate() { throw Error(errc::NotACollection); }

bool VectorEnumerator::next(Variant& out) {
    if (pos_ >= items_.size()) return false;
    out = items_[pos_++];
    return true;
}

// A control ignores a handful of events at most: they are kept beside the generation, so
// that asking about one does not reach for a second block of memory.
namespace {
struct QuietEvents {
    uint64_t generation = 0;
    QVarLengthArray<QString, 4> names;

    bool has(const QString& name) const {
        if (generation != eventRouteGeneration()) return false;
        for (const QString& n : names)
            if (n == name) return true;
        return false;
    }
};
}  // namespace

// Once made it stays until the object ends, so that a delivery under way never sees its
// list go away.
struct Object::EventState {
    ListenerList<EventHandler> listeners;
    // The events that every listener ignored, and the route generation they were found in.
    std::unique_ptr<QuietEvents> quiet;
};

void Object::prefetchReferences(int) const {
    __builtin_prefetch(events_.get());
}

Object::Object() = default;
Object::~Object() = default;

int Object::connectEvents(EventHandler handler) {
    if (!events_) events_ = std::make_unique<EventState>();
    return events_->listeners.connect(std::move(handler));
}

void Object::disconnectEvents(int id) {
    if (events_) events_->listeners.disconnect(id);
}

bool Object::hasEventListeners() const {
    return events_ && !events_->listeners.empty();
}

size_t Object::eventListenerCount() const {
    return events_ ? events_->listeners.size() : 0;
}

bool Object::hasEventListener(int id) const {
    return events_ && events_->listeners.has(id);
}

bool Object::raiseEvent(const QString& name, Args args) {
    if (!events_ || events_->listeners.empty()) return false;
    if (events_->quiet && events_->quiet->has(name)) return false;
    const uint64_t routes = eventRouteGeneration();
    if (deliverEvent(name, args)) return true;
    // Only what was found with the routes as they stand may be kept.
    if (eventRouteGeneration() == routes) {
        auto& quiet = events_->quiet;
        if (!quiet) quiet = std::make_unique<QuietEvents>();
        if (quiet->generation != routes) {
            quiet->generation = routes;
            quiet->names.clear();
        }
        quiet->names.push_back(name);
    }
    return false;
}

bool Object::raiseEvent(const QString& name, Args args, QuietEvent& quiet) {
    const uint64_t routes = eventRouteGeneration();
    if (quiet.generation_ == routes) return false;
    if (raiseEvent(name, args)) return true;
    // Nobody has it, or everybody ignored it, as the routes stood all along: a listener that
    // connects later changes the routes.
    if (eventRouteGeneration() == routes) quiet.generation_ = routes;
    return false;
}

bool Object::deliverEvent(const QString& name, Args args) {
    if (!events_ || events_->listeners.empty()) return false;
    // The object may lose its last owner while the event is being delivered.
    std::shared_ptr<Object> keep = weak_from_this().lock();
    return events_->listeners.notify(name, args);
}

QString typeName(const Variant& v) {
    switch (v.type()) {
        case VarType::Empty: return QStringLiteral("Empty");
        case VarType::Null: return QStringLiteral("Null");
        case VarType::Integer: return QStringLiteral("Integer");
        case VarType::Long: return QStringLiteral("Long");
        case VarType::Single: return QStringLiteral("Single");
        case VarType::Double: return QStringLiteral("Double");
        case VarType::Currency: return QStringLiteral("Currency");
        case VarType::Date: return QStringLiteral("Date");
        case VarType::String: return QStringLiteral("String");
        case VarType::Object:
            return v.objectValue() ? v.objectValue()->typeName() : QStringLiteral("Nothing");
        case VarType::Error: return QStringLiteral("Error");
        case VarType::Boolean: return QStringLiteral("Boolean");
        case VarType::Decimal: return QStringLiteral("Decimal");
        case VarType::Byte: return QStringLiteral("Byte");
        case VarType::Array: {
            VarType e = v.arrayValue() ? v.arrayValue()->elementType() : VarType::Variant;
            return e == VarType::Byte ? QStringLiteral("Byte()") : QStringLiteral("Variant()");
        }
        default: return QStringLiteral("Unknown");
    }
}

Object& objectOf(const Variant& v) {
    if (!v.isObject()) throw Error(errc::ObjectRequired);
    if (!v.objectValue()) throw Error(errc::ObjectVariableNotSet);
    return *v.objectValue();
}

}  // namespace automation
