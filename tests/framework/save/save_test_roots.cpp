/*
 * Registers the stored fields of both save roots, leaving out RootV1's computed fixed flag.
 */
#include "engine/core/type_registry.h"
#include "tests/framework/save/save_test_support.h"

namespace save_test {

ENGINE_REGISTER(RootV0).Fields(ENGINE_FIELDS(level));
ENGINE_REGISTER(RootV1).Fields(ENGINE_FIELDS(level, coins, stars));

}  // namespace save_test
