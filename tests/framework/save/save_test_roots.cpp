#include "engine/core/type_registry.h"
#include "tests/framework/save/save_test_support.h"

namespace save_test {

ENGINE_REGISTER(RootV0, "RootV0", "save_test::RootV0").Field("level", &RootV0::level);
ENGINE_REGISTER(RootV1, "RootV1", "save_test::RootV1")
    .Field("level", &RootV1::level)
    .Field("coins", &RootV1::coins)
    .Field("stars", &RootV1::stars);

}  // namespace save_test
