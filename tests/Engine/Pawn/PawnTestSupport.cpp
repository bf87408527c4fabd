// The pawn tests' classes.
#include "PawnTestSupport.h"

IMPLEMENT_CLASS(APawnTestWalker)
IMPLEMENT_CLASS(APawnTestMind)
