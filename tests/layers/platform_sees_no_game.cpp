// Compiled with the platform layer's include folder only: this must not build, because nothing in
// platform/ may know the game. The lint.layers test checks that it fails for that reason.
#include "game/board.h"
