#include "CorePrivate.h"
