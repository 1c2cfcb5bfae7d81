#pragma once

// The ease curves live with the math, so that what eases without the tween library (a scroll
// list's jump) needs no tween; tweens keep reading them from here.
#include "engine/math/ease.h"
