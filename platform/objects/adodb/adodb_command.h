// ADODB.Command with its Parameters and Parameter: a statement whose "?" marks take the values
// of the parameters in their order, bound by the driver and never written into the statement
// text, so a value holding quotes or semicolons stays a value. Parameters are input values;
// CreateParameter(Name, Type, Direction, Size, Value) makes one, and its Type decides what
// the value is converted to (0 or 12: the value's own subtype).
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "adodb_connection.h"
#include "adodb_statement.h"
#include "automation/object.h"

namespace script {

class AdodbParameter : public automation::Object {
public:
    enum Direction { Unknown = 0, Input = 1, Output = 2, InputOutput = 3, ReturnValue = 4 };

    const automation::ClassInfo& classInfo() const override;

    QString name;
    int type = adodb::adtype::Empty;
    int direction = Input;
    int size = 0;
    int precision = 0;
    int numericScale = 0;
    automation::Variant value;
};

class AdodbParameters : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    std::unique_ptr<automation::Enumerator> enumerate() override;

    // 3001 for an object that is not a parameter, or one already in the collection.
    void append(const automation::Variant& parameter);
    // By position from 0 or by name in any letter case; 3265 when there is none.
    std::shared_ptr<AdodbParameter> item(const automation::Variant& indexOrName) const;
    void remove(const automation::Variant& indexOrName);
    int count() const { return int(items_.size()); }
    const std::vector<std::shared_ptr<AdodbParameter>>& items() const { return items_; }

private:
    size_t indexOf(const automation::Variant& indexOrName) const;
    std::vector<std::shared_ptr<AdodbParameter>> items_;
};

class AdodbCommand : public automation::Object, public AdodbStatementSource {
public:
    AdodbCommand();
    const automation::ClassInfo& classInfo() const override;

    // `values` come from Execute's second argument. 3001 for an output parameter or a command
    // type other than text and table.
    adodb::ResultSet run(const automation::Variant* values) override;

    bool prepared = false;
    int commandTimeout = 30;  // kept for scripts that set it; statements run to their end

private:
    std::shared_ptr<AdodbParameters> parameters_;
};

}  // namespace script
