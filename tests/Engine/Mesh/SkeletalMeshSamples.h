// A small skeletal mesh whose every index is valid: three bones in a
// chain, two tags, one level-of-detail model with smooth and rigid
// sections and a skinning stream, raw arrays, collision shapes and a date.
// Tests and the fuzz target change one field of it to make bad input.
#pragma once

#include <vector>

#include "Layouts/LayoutArchive.h"

void FillSampleSkeletalMesh(USkeletalMesh* Mesh);

// A byte archive that keeps the lazy loaders attached to it, as a package
// does, so that lazy arrays stay in the bytes until asked for. Loaders
// still attached when it goes are let go first.
class FLazyLayoutArchive : public FLayoutArchive
{
public:
    std::vector<FLazyLoader*> Attached;

    using FLayoutArchive::FLayoutArchive;
    ~FLazyLayoutArchive() override
    {
        for (FLazyLoader* Loader : Attached)
            Loader->SavedAr = nullptr;
    }
    void AttachLazyLoader(FLazyLoader* Loader) override
    {
        Attached.push_back(Loader);
        Loader->SavedAr = this;
        Loader->SavedPos = Tell();
    }
    void DetachLazyLoader(FLazyLoader* Loader) override
    {
        std::erase(Attached, Loader);
        Loader->SavedAr = nullptr;
    }
};
