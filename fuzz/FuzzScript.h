/*=============================================================================
    FuzzScript.h: the compiled script class (ScriptedClass.h) saved alone as
    a package, a seed that reaches the class, function and state readers,
    the code check and the script machine.
=============================================================================*/
#pragma once

#include <string>

#include "PackageTestSupport.h"
#include "ScriptedClass.h"

// The package file; empty when saving failed.
std::string SaveFuzzScriptPackage(FMemoryPackageFiles& Files);
