// The gate is header-only; this file carries its generated signal code.
#include "gate.h"

#include "moc_gate.cpp"
