// ErrObject: the script's Err object. It holds the last error that an On Error Resume Next
// handler let pass (or that Err.Raise set), and raises errors of the script's own.
#pragma once

#include "automation/error.h"
#include "automation/object.h"

namespace script {

class ErrObject : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }

    void set(const automation::Error& e);
    void clear();
    // Err.Raise: the error the script asked for, with the runtime's text when it gives none.
    [[noreturn]] void raise(int number, const QString& source, const QString& description,
                            const QString& helpFile, int helpContext);

private:
    int number_ = 0;
    QString description_;
    QString source_;
    QString helpFile_;
    int helpContext_ = 0;
};

}  // namespace script
