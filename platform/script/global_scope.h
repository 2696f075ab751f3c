// GlobalScope: the one global scope of a script host. Names are interned without regard to
// letter case (ids are small integers), and every global name has a cell that compiled code
// refers to directly.
#pragma once

#include <QHash>
#include <QString>
#include <deque>

#include "bytecode.h"

namespace script {

class Runtime;

class GlobalScope {
public:
    explicit GlobalScope(const Runtime& runtime) : runtime_(&runtime) {}

    // The id of a name (created on first use); the same for every spelling of its letters.
    int intern(QStringView name);
    // The id, or -1 when the name was never seen.
    int find(QStringView name) const;
    const QString& lowerName(int id) const { return names_[id]; }

    // The cell of a name, created (empty) when code first mentions it.
    GlobalCell* cell(int nameId, const QString& spelling);
    GlobalCell* findCell(int nameId) const;
    std::deque<GlobalCell>& cells() { return cells_; }

    const Runtime& runtime() const { return *runtime_; }

    // Drops every cell and name (the host's Reset).
    void clear();

private:
    const Runtime* runtime_;
    QHash<QString, int> ids_;
    std::vector<QString> names_;
    std::deque<GlobalCell> cells_;
    std::vector<int> cellOfName_;  // name id -> index in cells_, -1 when none
};

}  // namespace script
