#pragma once
// The page that holds the agent and supplier tags of a receipt item. The FN operation page finds
// it among the pages and has it send them after adding an item.
#include "bench/frame/untPages.h"

namespace bench {

class TItemAgentTags : public TPage {
    Q_OBJECT
public:
    explicit TItemAgentTags(QWidget* owner = nullptr) : TPage(owner) {}

    // The agent sign, the agent data, the supplier's INN and the supplier data, as tags of the
    // item just added.
    virtual void SendItemTags() = 0;
};

} // namespace bench
