// Loading a library module on first use.
#include "module_loader.h"

#include <dlfcn.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include "automation/error.h"

namespace script {

namespace {

// The folder of the running program, from the kernel's own link: the modules are looked for
// beside the program and nowhere a user's input could point.
QString programFolder() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

[[noreturn]] void cannotLoad(const QString& name, const QString& reason) {
    throw automation::Error(
        automation::errc::CannotCreateObject,
        automation::Error::standardText(automation::errc::CannotCreateObject) +
            QStringLiteral(": the library '%1' could not be loaded (%2)").arg(name, reason));
}

ModuleEntry load(const QString& name) {
    static QMutex mutex;
    static QHash<QString, ModuleEntry> loaded;
    QMutexLocker lock(&mutex);
    if (auto it = loaded.constFind(name); it != loaded.constEnd()) return it.value();
    const QString folder = programFolder();
    QString reason = QStringLiteral("not found beside the program");
    for (const QString& dir :
         {folder + QStringLiteral("/../lib/formengine"), folder + QStringLiteral("/../lib")}) {
        const QString file = dir + u'/' + name + QStringLiteral(".so");
        if (!QFileInfo::exists(file)) continue;
        // Never closed: the objects it makes keep their code in it.
        void* handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reason = QString::fromLocal8Bit(dlerror());
            break;
        }
        auto entry = reinterpret_cast<ModuleEntry>(dlsym(handle, kModuleEntryName));
        if (!entry) {
            reason = QStringLiteral("%1 has no entry point").arg(file);
            break;
        }
        loaded.insert(name, entry);
        return entry;
    }
    cannotLoad(name, reason);
}

}  // namespace

LibraryFactory onDemandLibrary(const QString& name) {
    return [name](QStringView progId) {
        automation::ObjectRef out;
        load(name)(&progId, &out);
        return out;
    };
}

}  // namespace script
