#pragma once

// The object base lives in engine/core, below the scene; this name stays for existing includes.
#include "engine/core/object.h"
