#pragma once

// The fixture lives in tests/support; the stress and fault-injection tests still include it here.
#include "../support/instalacao_demo.h"
