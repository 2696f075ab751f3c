// ErrObject: the script's Err object. It holds the last error that an On Error Resume Next
// handler let pass (or that Err.Raise set), and raises errors of the script's own.
#pragma once

#include <optional>

#include "automation/error.h"
#include "automation/object.h"

namespace script {

class ErrObject : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }

    // The error a handler let pass. The help file and context stay when it is the error the
    // object already holds (the one Err.Raise put there), else they are cleared.
    void set(const automation::Error& e);
    void clear();
    // Err.Raise: the error the script asked for. What it leaves out is taken from the object as
    // it stands (a later Err.Raise 5 keeps the previous source, text and help), then the
    // runtime's text for the number. An HRESULT is raised as the error number it stands for.
    [[noreturn]] void raise(int number, const std::optional<QString>& source,
                            const std::optional<QString>& description,
                            const std::optional<QString>& helpFile,
                            const std::optional<int>& helpContext);

    // The language's error number for an HRESULT: FACILITY_CONTROL codes (0x800A....) are the
    // number itself, the common Win32 and dispatch failures their runtime error (0x8007000E
    // is 7, out of memory); any other value is kept as it is.
    static int numberOfHresult(int number);

private:
    int number_ = 0;
    QString description_;
    QString source_;
    QString helpFile_;
    int helpContext_ = 0;
};

}  // namespace script
