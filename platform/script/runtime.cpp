// The table of built-in functions, constants and creatable classes.
#include "runtime.h"

#include "automation/error.h"

namespace script {

namespace {

// FNV-1a over the UTF-16 units of a lowered name, folded so that the low bits that pick a
// slot see the whole name. Cheaper than a general hash for the short names of a library.
constexpr uint64_t kHashBasis = 14695981039346656037ull;
constexpr uint64_t kHashPrime = 1099511628211ull;

constexpr uint64_t hashStep(uint64_t h, char16_t c) {
    return (h ^ c) * kHashPrime;
}

constexpr size_t hashEnd(uint64_t h) {
    return static_cast<size_t>(h ^ (h >> 29));
}

// A name lowered for look-up, with its hash: a short ASCII name (every name of the library) on
// the stack in one pass, any other through QString::toLower, which also maps the few
// non-ASCII letters whose lower case is ASCII (the Kelvin sign is a "k").
class LoweredName {
public:
    explicit LoweredName(QStringView name) {
        if (name.size() <= qsizetype(std::size(buffer_))) {
            uint64_t h = kHashBasis;
            qsizetype i = 0;
            for (; i < name.size(); ++i) {
                const char16_t c = name[i].unicode();
                if (c >= 0x80) break;
                const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
                buffer_[i] = lower;
                h = hashStep(h, lower);
            }
            if (i == name.size()) {
                view_ = QStringView(buffer_, name.size());
                hash_ = hashEnd(h);
                return;
            }
        }
        copy_ = name.toString().toLower();
        view_ = copy_;
        uint64_t h = kHashBasis;
        for (QChar c : copy_) h = hashStep(h, c.unicode());
        hash_ = hashEnd(h);
    }
    LoweredName(const LoweredName&) = delete;
    LoweredName& operator=(const LoweredName&) = delete;

    QStringView view() const { return view_; }
    size_t hash() const { return hash_; }
    // The lowered copy when the name needed one; null for a short ASCII name.
    const QString& copy() const { return copy_; }

private:
    char16_t buffer_[64];
    QString copy_;
    QStringView view_;
    size_t hash_ = 0;
};

// Whether the ASCII `name` lowered is `lowered`.
bool lowersTo(QStringView name, QStringView lowered) {
    if (name.size() != lowered.size()) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if ((c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) != lowered[i].unicode()) return false;
    }
    return true;
}

}  // namespace

const Runtime::Entry* Runtime::lookUp(QStringView lowered, size_t hash) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const uint32_t s = slots_[at];
        if (s == 0) return nullptr;
        const Entry& e = chunks_[(s - 1) / kChunk][(s - 1) % kChunk];
        if (e.hash == hash && (e.lowered.isNull() ? lowersTo(e.builtin.name, lowered)
                                                  : QStringView(e.lowered) == lowered))
            return &e;
    }
}

void Runtime::insert(uint32_t index) {
    if ((count_ + 1) * 2 > slots_.size()) {
        // Room for the whole library before the first growth.
        std::vector<uint32_t> old(std::max<size_t>(512, slots_.size() * 2), 0);
        old.swap(slots_);
        for (uint32_t s : old)
            if (s) insert(s - 1);
    }
    const size_t mask = slots_.size() - 1;
    size_t at = chunks_[index / kChunk][index % kChunk].hash & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = index + 1;
}

Builtin& Runtime::slot(const QString& name) {
    const LoweredName key(name);
    const size_t hash = key.hash();
    // Registering a name again keeps its entry (compiled code may point at it).
    if (const Entry* found = lookUp(key.view(), hash)) {
        Entry& e = const_cast<Entry&>(*found);
        e.builtin.name = name;
        e.lowered = key.copy();
        return e.builtin;
    }
    if (count_ % kChunk == 0) chunks_.push_back(std::make_unique<Entry[]>(kChunk));
    Entry& e = chunks_.back()[count_ % kChunk];
    e.builtin.name = name;
    e.hash = hash;
    e.lowered = key.copy();
    insert(count_);
    ++count_;
    return e.builtin;
}

void Runtime::addFunction(const QString& name, int minArgs, int maxArgs, NativeFunction function,
                          uint32_t byRefMask) {
    Builtin& b = slot(name);
    b.minArgs = minArgs;
    b.maxArgs = maxArgs;
    b.byRefMask = byRefMask;
    b.function = std::move(function);
    b.constant.clear();
}

void Runtime::addConstant(const QString& name, automation::Variant value) {
    Builtin& b = slot(name);
    b.function = nullptr;
    b.constant = std::move(value);
    b.minArgs = b.maxArgs = 0;
    b.byRefMask = 0;
}

void Runtime::addCreatable(const QString& progId, ObjectFactory factory) {
    creatable_.insert(progId.toLower(), std::move(factory));
}

void Runtime::addCreatableLibrary(const QString& library, LibraryFactory factory) {
    libraries_.insert(library.toLower(), std::move(factory));
}

void Runtime::addClass(const QString& name, ObjectFactory factory) {
    classes_.insert(name.toLower(), std::move(factory));
}

const Builtin* Runtime::find(QStringView name) const {
    const LoweredName key(name);
    const Entry* e = lookUp(key.view(), key.hash());
    return e ? &e->builtin : nullptr;
}

automation::ObjectRef Runtime::create(QStringView progId) const {
    auto it = creatable_.constFind(progId.toString().toLower());
    automation::ObjectRef o;
    if (it != creatable_.constEnd()) {
        o = it.value()();
    } else if (const qsizetype dot = progId.indexOf(u'.'); dot > 0) {
        auto lib = libraries_.constFind(progId.left(dot).toString().toLower());
        if (lib != libraries_.constEnd()) o = lib.value()(progId);
    }
    if (!o)
        throw automation::Error(
            automation::errc::CannotCreateObject,
            automation::Error::standardText(automation::errc::CannotCreateObject) +
                QStringLiteral(": '") + progId.toString() + QLatin1Char('\''));
    return o;
}

bool Runtime::hasClass(QStringView name) const {
    return classes_.contains(name.toString().toLower());
}

automation::ObjectRef Runtime::instantiate(QStringView name) const {
    auto it = classes_.constFind(name.toString().toLower());
    return it == classes_.constEnd() ? nullptr : it.value()();
}

}  // namespace script
