#pragma once

// Ref lives in engine/core, below the scene; this name stays for existing includes.
#include "engine/core/ref.h"
