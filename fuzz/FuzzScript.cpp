// The compiled script class saved as a package seed.
#include "FuzzScript.h"

std::string SaveFuzzScriptPackage(FMemoryPackageFiles& Files)
{
    UPackage* const Package = UObject::CreatePackage(nullptr, "Scripted");
    BuildScriptedClass(Package);
    if (!UObject::SavePackage(Package, nullptr, ObjectFlags_Standalone, "../System/Scripted.u", GLog, nullptr))
        return "";
    return Files.Exists("../System/Scripted.u") ? Files.Text("../System/Scripted.u") : "";
}
