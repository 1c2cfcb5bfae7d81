#pragma once
#include "engine/a/x.h"
