/*
 * Registers the demo-answering driver class with the object system.
 */
#include "NetTestConnection.h"

IMPLEMENT_CLASS(UTestDemoDriver)
