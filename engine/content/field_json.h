#pragma once

// Transitional: the JSON forms of field values live in engine/core. Include "engine/core/field_json.h".
#include "engine/core/field_json.h"
