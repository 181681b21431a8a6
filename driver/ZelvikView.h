#pragma once
// A binding class seen through some parts of the driver members: what a unit that calls only
// those parts includes (with driver/members/<Part>.h for each), so that a line added to another
// part does not rebuild it. The binding class itself is driver/LumeqLib_TLB.h.
#include "driver/PartBinding.h"

#include <QUuid>

namespace driver {

// The driver's class id, {6b0d2c1e-93a4-4f57-8e21-5c7a9d3b0f48}: the class registry creates the
// control from it. Constant-initialised, so a factory may register it from a static initialiser.
inline constexpr QUuid CLASS_Zelvik{0x6b0d2c1e, 0x93a4, 0x4f57, 0x8e, 0x21, 0x5c, 0x7a, 0x9d, 0x3b, 0x0f, 0x48};

class TZelvik;

// A part's interface on a binding: what its members reach. Defined for every part of
// driver/members/AllParts.def.
template <class TInterface> TInterface* PartOf(TZelvik& binding);

// A binding seen through the given parts' members. It reaches the binding's control; the binding
// owns the control and must outlive the view.
template <class... TMembers> class TZelvikView : public TMembers... {
public:
    TZelvikView() = default;
    explicit TZelvikView(TZelvik& binding) { Bind(binding); }

    template <class TBinding> void Bind(TBinding& binding)
    {
        (TMembers::BindPart(PartOf<typename TMembers::TPart>(binding)), ...);
    }
};

} // namespace driver
