// A stand-in live control for the model's tests: Value, Caption and Text as plain variants,
// every read and write recorded in a shared log ("deptno_1.Value?" for a read,
// "deptno_1.Value=20" for a write). Members can be withdrawn and writes made to fail, to show
// how the model passes on a live control's own failures.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/object.h"

namespace testing_entities {

class RecordingEntity : public automation::Object {
public:
    RecordingEntity(QString name, std::shared_ptr<QStringList> log)
        : name_(std::move(name)), log_(std::move(log)) {}

    static std::shared_ptr<RecordingEntity> create(QString name, std::shared_ptr<QStringList> log) {
        return std::make_shared<RecordingEntity>(std::move(name), std::move(log));
    }

    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<RecordingEntity>;
        using automation::Variant;
        static const automation::ClassInfo info(
            QStringLiteral("RecordingEntity"),
            {
                M::property(
                    QStringLiteral("Value"),
                    [](RecordingEntity& s) { return s.read(u"Value", s.value); },
                    [](RecordingEntity& s, const Variant& v) { s.write(u"Value", s.value, v); }),
                M::property(
                    QStringLiteral("Caption"),
                    [](RecordingEntity& s) { return s.read(u"Caption", s.caption); },
                    [](RecordingEntity& s, const Variant& v) {
                        s.write(u"Caption", s.caption, v);
                    }),
                M::property(
                    QStringLiteral("Text"),
                    [](RecordingEntity& s) { return s.read(u"Text", s.text); },
                    [](RecordingEntity& s, const Variant& v) { s.write(u"Text", s.text, v); }),
            });
        return info;
    }

    int findMember(QStringView member) const override {
        if (withdrawn.contains(member.toString().toLower())) return -1;
        return Object::findMember(member);
    }

    automation::Variant value;
    automation::Variant caption{QString()};
    automation::Variant text{QString()};
    QSet<QString> withdrawn;  // lower-case member names that this control does not offer
    int failWritesWith = 0;   // an error number raised by every write, 0 for none

private:
    automation::Variant read(QStringView member, const automation::Variant& v) {
        log_->append(name_ + u'.' + member.toString() + u'?');
        return v;
    }
    void write(QStringView member, automation::Variant& slot, const automation::Variant& v) {
        if (failWritesWith) throw automation::Error(failWritesWith);
        slot = v;
        log_->append(name_ + u'.' + member.toString() + u'=' +
                     (v.isEmpty() ? QStringLiteral("<Empty>") : automation::toText(v)));
    }

    QString name_;
    std::shared_ptr<QStringList> log_;
};

}  // namespace testing_entities
