/*
 * Defines the shared all-zero rectangle and registers the four edges as fields.
 */
#include "framework/utilities/math/bound2d.h"

#include "engine/core/type_registry.h"

namespace framework {

const Bound2D Bound2D::zero{};

ENGINE_REGISTER(Bound2D).Fields(ENGINE_FIELDS(XLow, XHigh, YLow, YHigh));

}  // namespace framework
