// The console's own material kinds: the passes their blend mode puts them
// in, the standard material's size, and the engine's shared particle material.
#include "../Classes/EngineClassTestSupport.h"

namespace
{
// Sets blend modes and textures on newly made console materials and checks the stored draw flags,
// the sizes and the outer that result.
class RevMaterials : public EngineClassWorld
{
};

TEST_F(RevMaterials, ABlendModeMakesEveryKindTranslucentAndTheParticleBlendingDoesNotCount)
{
    URevPartMat* const Particle = NewObject<URevPartMat>();
    // A nonzero particle blending is set before the loop, so the opaque result at blend mode 0
    // shows that it is ignored.
    Particle->ParticleBlending = 6;
    // The casts give the list a single element type, which the loop needs.
    for (URevMat* M : { NewObject<URevMat>(), (URevMat*)NewObject<URevStdMat>(), (URevMat*)Particle })
    {
        M->BlendMode = 0;
        // The flags are refreshed through an edit here and by a direct call below, so both ways
        // are covered.
        M->PostEditChange();
        EXPECT_EQ(M->DrawFlags, MDF_Opaque) << M->GetClass()->GetName();
        M->BlendMode = 3;
        M->UpdateDrawFlags();
        EXPECT_EQ(M->DrawFlags, MDF_Transparent) << M->GetClass()->GetName();
    }
    EXPECT_TRUE(Particle->IsA(MTF_RevPartMat, URevPartMat::StaticClass()));
}

TEST_F(RevMaterials, TheStandardMaterialIsAsLargeAsItsDiffuseTexture)
{
    URevStdMat* const M = NewObject<URevStdMat>();
    // Without a diffuse texture the size is 0, not a failure.
    EXPECT_EQ(M->MaterialUSize(), 0);
    EXPECT_EQ(M->MaterialVSize(), 0);
    UProxyBitmapMaterial* const Diffuse = NewObject<UProxyBitmapMaterial>();
    Diffuse->USize = 32;
    Diffuse->VSize = 16;
    M->DiffuseTexture = Diffuse;
    EXPECT_EQ(M->MaterialUSize(), 32);
    EXPECT_EQ(M->MaterialVSize(), 16);
}

TEST_F(RevMaterials, TheSharedParticleMaterialIsMadeInTheTransientPackage)
{
    URevPartMat* const M = CreateParticleMaterial();
    ASSERT_NE(M, nullptr);
    EXPECT_EQ(M->GetOuter(), UObject::GetTransientPackage());
    EXPECT_EQ(M->GetClass(), URevPartMat::StaticClass());
}
}
