// Interned names and the cells of the global scope.
#include "global_scope.h"

#include "runtime.h"

namespace script {

// Folds the name to lower case and gives each new one the next index, so names_ and cellOfName_
// grow together and one id indexes both: the first name gets 0, the next 1, and a later NAME finds
// the id of name.
int GlobalScope::intern(QStringView name) {
    QString lower = name.toString().toLower();
    auto it = ids_.constFind(lower);
    if (it != ids_.constEnd()) return it.value();
    int id = static_cast<int>(names_.size());
    ids_.insert(lower, id);
    names_.push_back(std::move(lower));
    cellOfName_.push_back(-1);
    return id;
}

int GlobalScope::find(QStringView name) const {
    auto it = ids_.constFind(name.toString().toLower());
    return it == ids_.constEnd() ? -1 : it.value();
}

GlobalCell* GlobalScope::cell(int nameId, const QString& spelling) {
    int& index = cellOfName_[nameId];
    if (index >= 0) return &cells_[index];
    index = static_cast<int>(cells_.size());
    // Growing a deque at its end leaves the cells already in it where they are, so GlobalCell
    // pointers handed out earlier stay valid.
    GlobalCell& c = cells_.emplace_back();
    c.nameId = nameId;
    c.name = spelling;
    c.builtin = runtime_->find(spelling);
    return &c;
}

GlobalCell* GlobalScope::findCell(int nameId) const {
    if (nameId < 0 || nameId >= static_cast<int>(cellOfName_.size())) return nullptr;
    int index = cellOfName_[nameId];
    return index < 0 ? nullptr : const_cast<GlobalCell*>(&cells_[index]);
}

void GlobalScope::clear() {
    cells_.clear();
    ids_.clear();
    names_.clear();
    cellOfName_.clear();
}

}  // namespace script
