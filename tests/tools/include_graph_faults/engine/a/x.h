#pragma once
#include "engine/b/y.h"
