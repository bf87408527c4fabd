/*=============================================================================
    BoneFrames.h: the small frame arithmetic shared by the solvers that
    move bones after the pose is built (IK chains, external controllers).
=============================================================================*/
#pragma once

#include "Core.h"

namespace BoneFrames
{
    // Divided by its length when that length is at least 1e-8, else unchanged.
    inline FVector Unit(const FVector& V)
    {
        const FLOAT Size = V.Size();
        return Size >= 1e-8f ? V / Size : V;
    }

    // Column i of a frame's axis matrix (the axes are its rows).
    inline FVector Column(const FCoords& C, INT i)
    {
        auto Pick = [i](const FVector& V) { return i == 0 ? V.X : i == 1 ? V.Y : V.Z; };
        return FVector(Pick(C.XAxis), Pick(C.YAxis), Pick(C.ZAxis));
    }

    // Gives a frame the axes of new columns, kept right-handed and unit.
    inline void SetColumns(FCoords& C, const FVector& C1, const FVector& C2, const FVector& C3)
    {
        C.XAxis = Unit(FVector(C1.X, C2.X, C3.X));
        C.YAxis = Unit(FVector(C1.Y, C2.Y, C3.Y));
        C.ZAxis = Unit(C.XAxis ^ C.YAxis);
    }

    // A bone's axes in a frame (Dir, Side, Dir x Side): kept while the bone
    // moves so that rebuilding from the new frame keeps its twist.
    struct FKeptAxes
    {
        FVector A, B;   // columns 1 and 2 in that frame

        static FKeptAxes Of(const FCoords& Bone, const FVector& Dir, const FVector& Side, const FVector& Cross)
        {
            const FVector C1 = Column(Bone, 0), C2 = Column(Bone, 1);
            return { FVector(C1 | Dir, C1 | Side, C1 | Cross), FVector(C2 | Dir, C2 | Side, C2 | Cross) };
        }
        // Columns 1 and 2 in the new frame; column 3 their cross product.
        void Rebuild(FVector& C1, FVector& C2, const FVector& Dir, const FVector& Side, const FVector& Cross) const
        {
            C1 = Unit(Dir * A.X + Side * A.Y + Cross * A.Z);
            C2 = Unit(Dir * B.X + Side * B.Y + Cross * B.Z);
        }
    };
}
