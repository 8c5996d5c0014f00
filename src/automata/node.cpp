#include "automata/node.h"
