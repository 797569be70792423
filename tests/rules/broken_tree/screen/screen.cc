#include "catalogue/files/session.hh"
