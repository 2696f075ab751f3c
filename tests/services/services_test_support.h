// What the service tests share: the test application, a screen (a layout file loaded into a
// real yParser, every text box bound to a real yField, every label to a real yLabel and every
// command button to a real yCommandButton, created in a real document by class identifier and
// bound through Entity as the engine binds them), temporary files, and error capture.
#pragma once

#include <gtest/gtest.h>

#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "automation/error.h"
#include "model/yparser.h"
#include "ui/control_container.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace servicestest {

inline QString fixture(const char* name) {
    return QStringLiteral(YFL_FIXTURES "/") + QString::fromUtf8(name);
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

// A file with the given bytes in a folder that lives as long as the object.
class TempFile {
public:
    explicit TempFile(const QByteArray& content, const QString& name = QStringLiteral("demo.ini"));
    const QString& path() const { return path_; }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString path_;
};

class Screen {
public:
    // Loads the layout and binds its labels, text boxes and command buttons; lines and
    // controls of unknown kinds stay unbound, so touching one is an error.
    explicit Screen(const char* layoutFixture);
    ~Screen();

    // The live control behind a layout key (deptno_1, lblDname_1, btnSave).
    automation::Object& operator[](const QString& key) const;
    // Value of a text box's live control, Caption of a label's.
    automation::Variant value(const QString& key) const;
    void setValue(const QString& key, const automation::Variant& v);
    // Every text box key in layout order.
    const QStringList& textBoxes() const { return textBoxes_; }
    // Counts the reads of every field's Value (its DecodeValue events).
    int fieldReads() const { return *reads_; }

    std::shared_ptr<yflparser::yParser> parser = yflparser::yParser::create();

private:
    std::unique_ptr<QWidget> widget_;
    std::shared_ptr<ui::ControlContainer> document_;
    QHash<QString, ui::ExtenderRef> live_;  // by lower-case key
    QStringList textBoxes_;
    std::shared_ptr<int> reads_ = std::make_shared<int>(0);
};

}  // namespace servicestest
