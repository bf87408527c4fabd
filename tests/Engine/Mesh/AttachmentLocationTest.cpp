// Attachment to bones and tags: a child placed on its parent's last pose
// with its relative location and rotation, tags before bones, and no
// placement without a spot or a pose.
#include "Mesh/AnimPoseFixture.h"

namespace
{

class AttachmentLocation : public AnimPoseWorld
{
protected:
    ALevelTestActor* Child = nullptr;

    void SetUp() override
    {
        AnimPoseWorld::SetUp();
        Actor->Location = FVector(100.f, 0.f, 0.f);
        Actor->Rotation = FRotator(0, 16384, 0);    // a quarter turn of yaw
        Child = Spawn(FVector(-5.f, -5.f, -5.f));
    }
};

} // namespace

TEST_F(AttachmentLocation, ZeroOffsetsPutTheChildOnItsBone)
{
    Child->AttachmentBone = Named("Hand");
    EXPECT_EQ(Mesh->SetAttachmentLocation(Actor, Child), 0);     // no pose yet
    ExpectNearVector(Child->Location, FVector(-5.f, -5.f, -5.f), 0.01f);

    Evaluate();
    ASSERT_EQ(Mesh->SetAttachmentLocation(Actor, Child), 1);
    const FCoords Hand = Instance->GetBoneCoords(4, 0);
    ExpectNearVector(Child->Location, Hand.Origin, 0.01f);
    ExpectNearVector(Child->Location, FVector(100.f, 30.f, 0.f), 0.01f);
    EXPECT_EQ(Child->Rotation, FRotator(0, 16384, 0));
}

TEST_F(AttachmentLocation, RelativeLocationRunsAlongTheBoneAndRotationTurnsWithinIt)
{
    Evaluate();
    Child->AttachmentBone = Named("Hand");
    Child->RelativeLocation = FVector(5.f, 0.f, 2.f);
    Child->RelativeRotation = FRotator(0, 16384, 0);
    ASSERT_EQ(Mesh->SetAttachmentLocation(Actor, Child), 1);
    // Along the bone's X (world +Y after the parent's quarter turn) and Z.
    ExpectNearVector(Child->Location, FVector(100.f, 35.f, 2.f), 0.01f);
    EXPECT_NEAR(Child->Rotation.Yaw & 65535, 32768, 2);
}

TEST_F(AttachmentLocation, ATagAliasWinsOverABoneOfTheSameName)
{
    Mesh->TagAliases.AddItem(Named("Hand"));
    Mesh->TagNames.AddItem(Named("Head"));
    Mesh->TagCoords.AddItem(FCoords(FVector(0.f, 0.f, 4.f)));
    Evaluate();
    Child->AttachmentBone = Named("Hand");
    ASSERT_EQ(Mesh->SetAttachmentLocation(Actor, Child), 1);
    // Head at mesh (20, 0, 0), the tag 4 above it.
    ExpectNearVector(Child->Location, FVector(100.f, 20.f, 4.f), 0.01f);
}

TEST_F(AttachmentLocation, NoSpotLeavesTheChildWhereItWas)
{
    Mesh->TagAliases.AddItem(Named("Grip"));
    Mesh->TagNames.AddItem(Named("Tail"));      // a bone the mesh lacks
    Mesh->TagCoords.AddItem(GMath.UnitCoords);
    Evaluate();
    for (const char* Spot : { "Grip", "Nowhere" })
    {
        Child->AttachmentBone = Named(Spot);
        EXPECT_EQ(Mesh->SetAttachmentLocation(Actor, Child), 0) << Spot;
        ExpectNearVector(Child->Location, FVector(-5.f, -5.f, -5.f), 0.01f);
    }
}

TEST_F(AttachmentLocation, TheSkeletalMeshPlacesAnAttachedActor)
{
    Evaluate();
    Child->AttachmentBone = Named("Foot");
    SetSkeletalAttachmentLocation(Actor, Child);
    ExpectNearVector(Child->Location, FVector(100.f, 20.f, 0.f), 0.01f);
}
