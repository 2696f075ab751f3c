// Member tables of the four collections, and the enumerator object that NewEnum returns.
#include "ycollections.h"

namespace yflparser {

// Gives each collection type the table of members through which callers reach it by name. A table
// is a function-local static, built on the first call and then shared by the instances of its
// type. The enumerator object has a name but an empty table, and its work is to start a walk over
// items_.
const automation::ClassInfo& ItemEnumerator::classInfo() const {
    static const automation::ClassInfo info(QStringLiteral("Enumerator"), {});
    return info;
}

std::unique_ptr<automation::Enumerator> ItemEnumerator::enumerate() {
    // Each call makes a new enumerator from items_, and the caller owns it.
    return std::make_unique<automation::VectorEnumerator>(items_);
}

const automation::ClassInfo& yControls::classInfo() const {
    static const automation::ClassInfo info(QStringLiteral("yControls"),
                                            collectionMembers<yControls>(false));
    return info;
}

const automation::ClassInfo& yProperties::classInfo() const {
    static const automation::ClassInfo info(QStringLiteral("yProperties"),
                                            collectionMembers<yProperties>(false));
    return info;
}

const automation::ClassInfo& yScripts::classInfo() const {
    static const automation::ClassInfo info(QStringLiteral("yScripts"),
                                            collectionMembers<yScripts>(false));
    return info;
}

const automation::ClassInfo& yPages::classInfo() const {
    // Passes true where the other three collections pass false; yPages is also the one whose Add
    // takes its key as a QString.
    static const automation::ClassInfo info(QStringLiteral("yPages"),
                                            collectionMembers<yPages>(true));
    return info;
}

}  // namespace yflparser
