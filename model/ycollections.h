// The four keyed collections of the model: yControls, yProperties, yScripts and yPages.
#pragma once

#include "ycollection.h"
#include "ycontrol.h"
#include "ypage.h"
#include "yproperty.h"
#include "yscript.h"

namespace yflparser {

class yControls : public yCollection<yControl> {
public:
    static std::shared_ptr<yControls> create() { return std::make_shared<yControls>(); }
    const automation::ClassInfo& classInfo() const override;
};

class yProperties : public yCollection<yProperty> {
public:
    static std::shared_ptr<yProperties> create() { return std::make_shared<yProperties>(); }
    const automation::ClassInfo& classInfo() const override;
};

class yScripts : public yCollection<yScript> {
public:
    static std::shared_ptr<yScripts> create() { return std::make_shared<yScripts>(); }
    const automation::ClassInfo& classInfo() const override;
};

// Pages take their key as a text: a zero-length key adds the page without one.
class yPages : public yCollection<yPage> {
public:
    static std::shared_ptr<yPages> create() { return std::make_shared<yPages>(); }
    const automation::ClassInfo& classInfo() const override;
    std::shared_ptr<yPage> Add(std::shared_ptr<yPage> pPage, const QString& sKey) {
        return yCollection<yPage>::Add(std::move(pPage),
                                       sKey.isEmpty() ? std::nullopt : std::optional(sKey));
    }
};

}  // namespace yflparser
