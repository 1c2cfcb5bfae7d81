#pragma once
#include "framework/q/w.h"
