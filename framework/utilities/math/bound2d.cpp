#include "framework/utilities/math/bound2d.h"

#include "engine/core/type_registry.h"

namespace framework {

const Bound2D Bound2D::zero{};

ENGINE_REGISTER(Bound2D, "Bound2D", "framework::Bound2D")
    .Field("XLow", &Bound2D::XLow)
    .Field("XHigh", &Bound2D::XHigh)
    .Field("YLow", &Bound2D::YLow)
    .Field("YHigh", &Bound2D::YHigh);

}  // namespace framework
