#include "screen/screen.hh"
