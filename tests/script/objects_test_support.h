// Helpers for the tests of the built-in script objects: creating them by ProgID, calling them
// by member name as scripts do, catching their errors, and files in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "automation/error.h"
#include "automation/object.h"
#include "objects/registry.h"

namespace objects_test {

using automation::ObjectRef;
using automation::Variant;

inline ObjectRef create(const char* progId) {
    ObjectRef o = script::createRuntimeObject(QString::fromUtf8(progId));
    EXPECT_TRUE(o) << progId;
    return o;
}

inline Variant call(const ObjectRef& o, const char* member, std::vector<Variant> args = {}) {
    return o->invoke(QString::fromUtf8(member), automation::CallKind::Method, args);
}
inline Variant get(const ObjectRef& o, const char* member, std::vector<Variant> args = {}) {
    return o->invoke(QString::fromUtf8(member), automation::CallKind::Get, args);
}
inline void let(const ObjectRef& o, const char* member, Variant value,
                std::vector<Variant> args = {}) {
    args.push_back(std::move(value));
    o->invoke(QString::fromUtf8(member), automation::CallKind::Let, args);
}
inline ObjectRef object(const Variant& v) {
    EXPECT_TRUE(v.isObject());
    return v.isObject() ? v.objectValue() : ObjectRef();
}
inline QString text(const Variant& v) {
    return v.isString() ? v.stringValue() : QString();
}

// The error a call raises; number 0 when it raises none.
inline automation::Error errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const automation::Error& e) {
        return e;
    }
    return automation::Error(0, QStringLiteral("no error"));
}

// The keys (or items) a For Each over `o` visits.
inline std::vector<Variant> forEach(const ObjectRef& o) {
    std::vector<Variant> out;
    auto e = o->enumerate();
    Variant v;
    while (e->next(v)) out.push_back(v);
    return out;
}

// A scratch folder that goes away with the test.
class Scratch {
public:
    Scratch() { EXPECT_TRUE(dir_.isValid()); }
    QString path(const QString& name = {}) const {
        return name.isEmpty() ? dir_.path() : dir_.filePath(name);
    }
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        f.write(bytes);
        return f.fileName();
    }
    QByteArray read(const QString& name) const {
        QFile f(name.startsWith(u'/') ? name : path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList entries(const QString& sub = {}) const {
        return QDir(path(sub)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                         QDir::Name);
    }

private:
    QTemporaryDir dir_;
};

}  // namespace objects_test
