#include "files/session.hh"
