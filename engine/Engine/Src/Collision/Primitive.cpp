/*=============================================================================
    Primitive.cpp: the primitive base class, its stored bounds, and the
    upright cylinder it answers with for its owner.
=============================================================================*/
#include "Primitive.h"

// Answers collision and bounds queries for an actor from an upright cylinder, built from the
// owner's location, collision radius and collision height. Height is measured from the centre, so
// the cylinder reaches that far both up and down. Point and line checks return 1 for a miss and 0
// for a hit, and a missing owner is a miss. The bounds queries fall back to the stored box or
// sphere when there is no owner.
IMPLEMENT_CLASS(UPrimitive)

UPrimitive::UPrimitive()
    : BoundingBox(0)
    , BoundingSphere(FVector(0.f, 0.f, 0.f), 0.f)
{
}

// The same layout for every package version; shapes serialise theirs after it.
void UPrimitive::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    Ar << BoundingBox << BoundingSphere;
}

void UPrimitive::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Engine.Geometry");
    UObject::CountMem(Count);
    Count.Add(sizeof(BoundingBox));
    Count.Align();
    Count.Add(sizeof(BoundingSphere));
    Count.EndUObject(false);
}

/*-----------------------------------------------------------------------------
    The cylinder.
-----------------------------------------------------------------------------*/

UBOOL UPrimitive::CylinderPointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location,
                                     const FVector& Extent)
{
    if (!Owner)
        return 1;
    const FVector& O = Owner->Location;
    const FLOAT Radius = Owner->CollisionRadius, Height = Owner->CollisionHeight;
    // The horizontal extent is the box's X half-size: boxes are square in XY.
    if (Square(O.Z - Location.Z) >= Square(Height + Extent.Z))
        return 1;
    // Mere contact is a miss here as in the height test above: a radius of 30 and an extent of 20
    // hit only when the axes are less than 50 apart.
    if (Square(O.X - Location.X) + Square(O.Y - Location.Y) >= Square(Radius + Extent.X))
        return 1;
    Result.Actor = Owner;
    // Points from the cylinder's centre to the box's centre. The 0.5 limits below are the sine of
    // 30 degrees, so a box steeper than that above or below the centre is reported on a cap.
    Result.Normal = (Location - O).SafeNormal();
    // Where the hit is reported: the cylinder's surface nearest the box's
    // centre, on the cap the normal points through, else on the side.
    if (Result.Normal.Z > 0.5f)
        Result.Location = FVector(Location.X, Location.Y, O.Z + Height);
    else if (Result.Normal.Z < -0.5f)
        Result.Location = FVector(Location.X, Location.Y, O.Z - Height);
    else
    {
        const FVector Side = FVector(Result.Normal.X, Result.Normal.Y, 0.f).SafeNormal();
        Result.Location = FVector(O.X + Side.X * Radius, O.Y + Side.Y * Radius, Location.Z);
    }
    return 0;
}

// Clips the line to the grown cylinder by narrowing an interval from T0 to T1, first between the
// caps and then against the side. Whatever raised T0 last is the surface struck and supplies the
// normal; an empty interval is a miss.
UBOOL UPrimitive::CylinderLineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                                    const FVector& Extent)
{
    // Set before any return, so a miss leaves Time at the end of the line.
    Result.Time = 1.f;
    if (!Owner)
        return 1;
    const FVector& O = Owner->Location;
    // The cylinder grown by the box; boxes are square in XY, so X serves for Y.
    const FLOAT Radius = Owner->CollisionRadius + Extent.X;
    const FLOAT Height = Owner->CollisionHeight + Extent.Z;
    const FVector Half(Radius, Radius, Height);
    for (INT Axis = 0; Axis < 3; Axis++)
    {
        // Cheap rejection: with both ends beyond the same face of the surrounding box, the line
        // cannot touch the cylinder.
        const FLOAT Hi = O[Axis] + Half[Axis], Lo = O[Axis] - Half[Axis];
        if ((Start[Axis] > Hi && End[Axis] > Hi) || (Start[Axis] < Lo && End[Axis] < Lo))
            return 1;
    }

    const FVector D = End - Start;
    const FLOAT Top = O.Z + Height, Bottom = O.Z - Height;
    FLOAT T0 = 0.f, T1 = 1.f;
    // Start and end lie strictly on opposite sides of the plane in each division here, so D.Z is
    // not zero. With Top 100, a line from Z 150 to 50 gives T = -50 / -100 = 0.5.
    if (Start.Z > Top && End.Z < Top)
    {
        const FLOAT T = (Top - Start.Z) / D.Z;
        if (T > T0)
        {
            T0 = T;
            Result.Normal = FVector(0.f, 0.f, 1.f);
        }
    }
    else if (Start.Z < Top && End.Z > Top)
        T1 = Min(T1, (Top - Start.Z) / D.Z);
    if (Start.Z < Bottom && End.Z > Bottom)
    {
        const FLOAT T = (Bottom - Start.Z) / D.Z;
        if (T > T0)
        {
            T0 = T;
            Result.Normal = FVector(0.f, 0.f, -1.f);
        }
    }
    else if (Start.Z > Bottom && End.Z < Bottom)
        T1 = Min(T1, (Bottom - Start.Z) / D.Z);
    if (T0 >= T1)
        return 1;

    // Coefficients of A·t² + B·t + C = 0, whose roots are where the line crosses the side seen
    // from above. C is negative when the start is within the radius.
    const FLOAT DX = Start.X - O.X, DY = Start.Y - O.Y;
    const FLOAT A = D.X * D.X + D.Y * D.Y;
    const FLOAT B = 2.f * (DX * D.X + DY * D.Y);
    const FLOAT C = DX * DX + DY * DY - Radius * Radius;
    const FLOAT Discriminant = B * B - 4.f * A * C;

    // Starting inside: moving out or along the side passes, moving in hits at once.
    if (C < 1.f && Bottom < Start.Z && Start.Z < Top)
    {
        if (D.X * DX + D.Y * DY >= -0.1f)
            return 1;
        Result.Time = 0.f;
        Result.Location = Start;
        Result.Normal = FVector(DX, DY, 0.f).SafeNormal();
        Result.Actor = Owner;
        Result.Primitive = nullptr;
        Result.Material = Owner->Skins.Num() ? Owner->Skins(0) : nullptr;
        return 0;
    }
    // The infinite line misses the circle altogether. This also keeps the square root below
    // defined.
    if (Discriminant < 0.f)
        return 1;
    // A vertical line has no side crossings and would divide by almost zero. Within the radius,
    // the cap interval alone decides.
    if (A < 1e-8f)
    {
        if (C > 0.f)
            return 1;
    }
    else
    {
        // For DX -100, D.X 200 and radius 50, with no Y part: A is 40000, B -40000, C 7500 and Q
        // 20000. The line enters at 0.25 and leaves at 0.75.
        const FLOAT Q = appSqrt(Discriminant), K = 0.5f / A;
        T1 = Min(T1, K * (Q - B));
        const FLOAT TNear = -K * (Q + B);
        if (TNear > T0)
        {
            T0 = TNear;
            FVector Normal = Start + D * T0 - O;
            Normal.Z = 0.f;
            const FLOAT Length = Normal.Size();
            if (Length >= 1e-8f)
                Normal /= Length;
            Result.Normal = Normal;
        }
    }
    if (T0 >= T1)
        return 1;

    // Stops a thousandth of the line short of the surface, but not before its start: 0.25 becomes
    // 0.249, which is 0.2 units on a line of 200.
    Result.Time = Clamp(T0 - 0.001f, 0.f, 1.f);
    Result.Location = Start + D * Result.Time;
    Result.Actor = Owner;
    Result.Primitive = nullptr;
    return 0;
}

FBox UPrimitive::CylinderCollisionBox(const AActor* Owner)
{
    // One unit of margin on each side. Owner must not be null; GetCollisionBoundingBox checks it
    // first.
    const FVector Half(Owner->CollisionRadius + 1.f, Owner->CollisionRadius + 1.f, Owner->CollisionHeight + 1.f);
    return FBox(Owner->Location - Half, Owner->Location + Half);
}

/*-----------------------------------------------------------------------------
    The base class's answers.
-----------------------------------------------------------------------------*/

UBOOL UPrimitive::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent,
                             DWORD ExtraNodeFlags)
{
    return CylinderPointCheck(Result, Owner, Location, Extent);
}

UBOOL UPrimitive::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                            const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags)
{
    return CylinderLineCheck(Result, Owner, End, Start, Extent);
}

FBox UPrimitive::GetRenderBoundingBox(const AActor* Owner)
{
    if (!Owner)
        return BoundingBox;
    // Centred on the origin, not on the owner's location, unlike the collision box.
    const FVector Half(Owner->CollisionRadius + 1.f, Owner->CollisionRadius + 1.f, Owner->CollisionHeight + 1.f);
    return FBox(-Half, Half);
}

FSphere UPrimitive::GetRenderBoundingSphere(const AActor* Owner)
{
    if (!Owner)
        return BoundingSphere;
    // The radius reaches the rim of a cap: height 40 and collision radius 30 give 50.
    return FSphere(FVector(0.f, 0.f, 0.f),
                   appSqrt(Square(Owner->CollisionHeight) + Square(Owner->CollisionRadius)));
}

FBox UPrimitive::GetCollisionBoundingBox(const AActor* Owner) const
{
    return Owner ? CylinderCollisionBox(Owner) : BoundingBox;
}

UBOOL UPrimitive::UseCylinderCollision(const AActor* Owner) { return 1; }
void UPrimitive::Illuminate(AActor* Owner, UBOOL bDynamic) {}

FVector UPrimitive::GetEncroachExtent(AActor* Owner)
{
    return FVector(Owner->CollisionRadius, Owner->CollisionRadius, Owner->CollisionHeight);
}

FVector UPrimitive::GetEncroachCenter(AActor* Owner)
{
    return Owner->Location;
}
