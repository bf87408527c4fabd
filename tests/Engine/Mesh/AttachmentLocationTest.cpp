// Attachment to bones and tags: a child placed on its parent's last pose
// with its relative location and rotation, tags before bones, and no
// placement without a spot or a pose.
#include "Mesh/AnimPoseFixture.h"

namespace
{

FName N(const char* Name)
{
    return FName(Name, FNAME_Add);
}

void ExpectNear(const FVector& A, const FVector& B, FLOAT Tolerance = 0.01f)
{
    EXPECT_NEAR(A.X, B.X, Tolerance);
    EXPECT_NEAR(A.Y, B.Y, Tolerance);
    EXPECT_NEAR(A.Z, B.Z, Tolerance);
}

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
    Child->AttachmentBone = N("Hand");
    EXPECT_EQ(Mesh->SetAttachmentLocation(Actor, Child), 0);     // no pose yet
    ExpectNear(Child->Location, FVector(-5.f, -5.f, -5.f));

    Evaluate();
    ASSERT_EQ(Mesh->SetAttachmentLocation(Actor, Child), 1);
    const FCoords Hand = Instance->GetBoneCoords(4, 0);
    ExpectNear(Child->Location, Hand.Origin);
    ExpectNear(Child->Location, FVector(100.f, 30.f, 0.f));
    EXPECT_EQ(Child->Rotation, FRotator(0, 16384, 0));
}

TEST_F(AttachmentLocation, RelativeLocationRunsAlongTheBoneAndRotationTurnsWithinIt)
{
    Evaluate();
    Child->AttachmentBone = N("Hand");
    Child->RelativeLocation = FVector(5.f, 0.f, 2.f);
    Child->RelativeRotation = FRotator(0, 16384, 0);
    ASSERT_EQ(Mesh->SetAttachmentLocation(Actor, Child), 1);
    // Along the bone's X (world +Y after the parent's quarter turn) and Z.
    ExpectNear(Child->Location, FVector(100.f, 35.f, 2.f));
    EXPECT_NEAR(Child->Rotation.Yaw & 65535, 32768, 2);
}

TEST_F(AttachmentLocation, ATagAliasWinsOverABoneOfTheSameName)
{
    Mesh->TagAliases.AddItem(N("Hand"));
    Mesh->TagNames.AddItem(N("Head"));
    Mesh->TagCoords.AddItem(FCoords(FVector(0.f, 0.f, 4.f)));
    Evaluate();
    Child->AttachmentBone = N("Hand");
    ASSERT_EQ(Mesh->SetAttachmentLocation(Actor, Child), 1);
    // Head at mesh (20, 0, 0), the tag 4 above it.
    ExpectNear(Child->Location, FVector(100.f, 20.f, 4.f));
}

TEST_F(AttachmentLocation, NoSpotLeavesTheChildWhereItWas)
{
    Mesh->TagAliases.AddItem(N("Grip"));
    Mesh->TagNames.AddItem(N("Tail"));      // a bone the mesh lacks
    Mesh->TagCoords.AddItem(GMath.UnitCoords);
    Evaluate();
    for (const char* Spot : { "Grip", "Nowhere" })
    {
        Child->AttachmentBone = N(Spot);
        EXPECT_EQ(Mesh->SetAttachmentLocation(Actor, Child), 0) << Spot;
        ExpectNear(Child->Location, FVector(-5.f, -5.f, -5.f));
    }
}

TEST_F(AttachmentLocation, TheMeshServicesPlaceAnAttachedActor)
{
    Evaluate();
    Child->AttachmentBone = N("Foot");
    GMeshServices->SetSkeletalAttachmentLocation(Actor, Child);
    ExpectNear(Child->Location, FVector(100.f, 20.f, 0.f));
}
