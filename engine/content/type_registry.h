#pragma once

// Transitional: the type registry lives in engine/core. Include "engine/core/type_registry.h".
#include "engine/core/type_registry.h"
