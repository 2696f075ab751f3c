// Shared pieces of the model's tests: fixture paths, a screen (a parser whose labels, text
// boxes and buttons are bound to recording stand-ins, as the engine binds live controls),
// and error capture.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "automation/error.h"
#include "model/ycollections.h"
#include "model/yparser.h"
#include "recording_entity.h"

// Readable QString output in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace model_tests {

using automation::Variant;
using testing_entities::RecordingEntity;
using namespace yflparser;

inline QString fixture(const char* name) {
    return QStringLiteral(YFL_FIXTURES "/") + QString::fromUtf8(name);
}
inline QString demoFile(const char* name) {
    return QStringLiteral(YFL_SOURCE_DIR "/examples/qorda/") + QString::fromUtf8(name);
}

// The error number that `f` raises, 0 when it raises none.
template <class F>
int errorOf(F&& f) {
    try {
        f();
    } catch (const automation::Error& e) {
        return e.number();
    }
    return 0;
}

// A file with the given content in a folder that lives as long as the object.
class TempFile {
public:
    explicit TempFile(const QByteArray& content, const char* name = "doc.xml") {
        path_ = dir_.filePath(QString::fromUtf8(name));
        QFile f(path_);
        if (f.open(QIODevice::WriteOnly)) f.write(content);
    }
    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

struct Screen {
    std::shared_ptr<yParser> parser = yParser::create();
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    QHash<QString, std::shared_ptr<RecordingEntity>> live;  // by lower-case key

    void loadLayout(const QString& path) { parser->LoadLayout(Variant(path)); }

    // Every label, text box and command button gets a stand-in; lines get none.
    void bind() {
        const auto& controls = parser->Controls();
        for (int i = 1; i <= controls->Count(); ++i) {
            auto c = controls->itemAt(i);
            if (c->ControlType() < ect_Label || c->ControlType() > ect_CommandButton) continue;
            QString key;
            try {
                key = c->Name();
            } catch (const automation::Error&) {
                key = c->ControlName();  // a control that cannot say its suffixed name
            }
            auto e = RecordingEntity::create(key, log);
            c->SetEntity(e);
            live.insert(key.toLower(), e);
        }
    }

    RecordingEntity& operator[](const QString& key) { return *live.value(key.toLower()); }
    std::shared_ptr<yControl> control(const QString& key) {
        return parser->Controls()->itemByKey(key);
    }
    // The values of every bound control, for "nothing else changed" checks.
    QHash<QString, QString> values() const {
        QHash<QString, QString> out;
        for (auto it = live.begin(); it != live.end(); ++it)
            out.insert(it.key(), it.value()->value.isEmpty()
                                     ? QStringLiteral("<Empty>")
                                     : automation::toText(it.value()->value));
        return out;
    }
};

// A text box built through the model's own members, as a script could build one.
inline std::shared_ptr<yControl> makeControl(ControlTypeName type, const QString& name,
                                             const QString& occurrence = QString()) {
    auto c = yControl::create();
    c->SetControlType(type);
    c->SetControlName(name);
    c->SetName(name);
    if (!occurrence.isNull()) {
        auto p = yProperty::create();
        p->SetName(QStringLiteral("occurrence"));
        p->SetValue(Variant(occurrence));
        c->Properties()->Add(p, p->Name());
    }
    return c;
}

}  // namespace model_tests
