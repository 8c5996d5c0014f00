#include "automata/dawg.h"
