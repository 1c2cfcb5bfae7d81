/*
 * Registers RateDialog with the type registry under its modal dialog base.
 */
#include "game/scene/rate_dialog.h"

#include "engine/core/type_registry.h"

namespace game {

ENGINE_REGISTER(RateDialog).Base<framework::SimpleAnimModalDialog>();

}  // namespace game
