/*=============================================================================
    FirstPersonAiming.cpp: the player controller's first-person arm and
    weapon: every drawn frame the arm's bones point at what the player aims
    at on screen (one-handed and two-handed weapons each with their mode
    machine) and the weapon sways with the sideways speed and the cursor;
    the weapon's script moves the mode machine through the notifications.

    The arm's mesh instance is looked up again on every aimed frame, weapon
    switch and checkpoint load. Between frames the notifications trust the
    kept pointer only while it is still the arm actor's own instance: a
    mesh change frees the old instance.
=============================================================================*/
#include "GameContentPrivate.h"

namespace
{
    // Weapon kinds (AWeapon::WeaponType bits).
    constexpr INT WeaponOneHanded = 1;
    constexpr INT WeaponTwoHanded = 16;

    // Added to the roll of the pointed upper arm and hand.
    constexpr FLOAT RollUpperArmAdded = 30000.f;
    constexpr FLOAT RollHandAdded = 30000.f;
    // How long the left hand takes to reach the weapon when an iron sight starts.
    constexpr FLOAT fSmoothIKDuration = 0.2f;
    // The two-handed chain link's lead per unit of cursor.
    constexpr FLOAT fMaxX = 10.f;
    constexpr FLOAT fMaxY = 0.f;

    // The left arm's box inside the weapon while in iron sight (the minima of
    // X and Z lie above their maxima as tuned).
    constexpr FLOAT pcpc_FpsIronSightConstraintIK_XMin = 50.f;
    constexpr FLOAT pcpc_FpsIronSightConstraintIK_XMax = -20.f;
    constexpr FLOAT pcpc_FpsIronSightConstraintIK_YMin = -40.f;
    constexpr FLOAT pcpc_FpsIronSightConstraintIK_YMax = 15.f;
    constexpr FLOAT pcpc_FpsIronSightConstraintIK_ZMin = -5.f;
    constexpr FLOAT pcpc_FpsIronSightConstraintIK_ZMax = -20.f;

    // Constraint-box flags of the chain.
    constexpr INT ConstraintBoxOff = 0;
    constexpr INT ConstraintBoxMode1 = 29;
    constexpr INT ConstraintBoxMode2 = 30;

    // Roll of the hand (rotation units) at which realignment follows a side curve fully.
    constexpr FLOAT RealignFullRoll = 14000.f;
    // The smoothed sideways speed moves by at most this much a second.
    constexpr FLOAT PawnVelocityRate = 30000.f;
    constexpr FLOAT MaxPawnVelocity = 10000.f;

    // A float the controller's script declares (the player's field of
    // view); Default when its class has none.
    FLOAT ScriptFloat(const UObject* Object, const char* Name, FLOAT Default)
    {
        // The value is read from the object's memory at the offset the property declares, so no
        // C++ member is needed for it. The lookup asks for a float property, so a field of the
        // same name but another type also gives Default.
        const UFloatProperty* const Property = FindField<UFloatProperty>(Object->GetClass(), Name);
        return Property ? *(const FLOAT*)((const BYTE*)Object + Property->Offset) : Default;
    }

    const FName& ChangeWeaponOffsetEvent()
    {
        // A static inside the function is made at the first call, not at program start, so the
        // engine's name table is already up when the name is added.
        static const FName Name("ChangeWeaponOffset_LookAt_Parameters", FNAME_Add);
        return Name;
    }

    // A three-knot curve over the cursor: X at 0, Y at 0.5, Z at 1, straight between.
    FLOAT CursorCurve(const FVector& Knots, FLOAT X)
    {
        // With knots (0.2, 0.5, 0.8), X = 0.25 gives 0.5 - 0.3 * 0.5 = 0.35 and X = 0.75 gives
        // 0.65. X is not clamped: outside 0 to 1 the outer segment simply runs on.
        if (X < 0.5f)
            return Knots.Y + (Knots.X - Knots.Y) * (0.5f - X) / 0.5f;
        return Knots.Y + (Knots.Z - Knots.Y) * (X - 0.5f) / 0.5f;
    }

    // The perspective of a field of view in degrees, with the engine's clipping planes.
    FMatrix FovMatrix(FLOAT Fov)
    {
        // H is half the field of view in radians: 90 degrees gives PI / 4, whose tangent is 1, so
        // C = 1. Fov has to lie strictly between 0 and 180 for a finite, positive scale.
        const FLOAT H = (FLOAT)(Fov * PI / 360.0);
        const FLOAT C = (FLOAT)(1.0 / appTan(H));
        const FLOAT N = (FLOAT)NEAR_CLIPPING_PLANE;
        const FLOAT R = (FLOAT)FAR_CLIPPING_PLANE;
        // The 1 in the third row copies the view depth into W for the later divide, and depth N
        // maps to 0 and R to 1. Width and height share the scale C; the screen's aspect would
        // cancel anyway where one such matrix is followed by the inverse of another.
        return FMatrix(FPlane(C, 0.f, 0.f, 0.f), FPlane(0.f, C, 0.f, 0.f), FPlane(0.f, 0.f, R / (R - N), 1.f),
                       FPlane(0.f, 0.f, -N * R / (R - N), 0.f));
    }

    // The rotation pointing along D.
    FRotator DirectionRotation(FVector D)
    {
        // A vector too short to normalise is passed on as it is, which avoids dividing by zero.
        // The resulting rotation has no roll of its own, so the callers add whatever roll they
        // need.
        const FLOAT Size = D.Size();
        if (Size >= 1e-8f)
            D = D * (1.f / Size);
        return D.Rotation();
    }

    // Cur moved by a whole turn when it lies more than half a turn from Target,
    // then S of the way from Target back to it.
    INT BlendAngle(INT Cur, INT Target, FLOAT S)
    {
        // Without this step the blend could take the long way round. Cur = 65000 and Target = 1000
        // lie 64000 apart, so Cur becomes -536 and S = 0.5 gives 232, a short step over zero. S =
        // 1 keeps Cur and S = 0 gives Target. One turn at most is corrected, and the result may be
        // negative, which is still a valid rotation.
        if (Cur - Target > 32768)
            Cur -= 65536;
        else if (Target - Cur > 32768)
            Cur += 65536;
        return appTrunc(S * (FLOAT)Cur + (1.f - S) * (FLOAT)Target);
    }

    // One notification's or frame's view of the controller, its weapon and the arm.
    class FArmAiming
    {
    public:
        // Made on the stack for one call and dropped again: apart from the canvas it holds nothing
        // but this reference. Whatever must last until the next frame or notification, such as
        // mode, timers and cursor, lives in the controller's own fields.
        explicit FArmAiming(APC_PlayerController& InPC) : PC(InPC) {}

        APC_PlayerController& PC;

        // Null without a pawn as well as without a weapon, so a non-null result also proves that
        // PC.Pawn is set; Eye() relies on that.
        AWeapon* Weapon() const { return PC.Pawn ? PC.Pawn->Weapon : nullptr; }

        // Sorts a weapon into one of the two mode machines. The one-handed bit is tested first, so
        // a weapon with both bits (17) counts as one-handed. 0 stands for no weapon or for one
        // without first-person aiming, and callers use it as a plain false.
        static INT Kind(const AWeapon* W)
        {
            if (!W)
                return 0;
            if (W->WeaponType & WeaponOneHanded)
                return WeaponOneHanded;
            return (W->WeaponType & WeaponTwoHanded) ? WeaponTwoHanded : 0;
        }

        // The kept arm instance while it still is the arm actor's.
        USkeletalMeshInstance* Arm() const
        {
            // The kept pointer may refer to a freed instance, so it is only compared with the arm
            // actor's current one and not followed until they match. The helpers below fetch the
            // arm through this method, which turns a stale pointer into a call that does nothing.
            USkeletalMeshInstance* const Kept = PC.m_pCurrentMesh_Arm;
            AActor* const MyArm = PC.MyArm;
            if (!Kept || !MyArm || MyArm->bDeleteMe || MyArm->MeshInstance != (UMeshInstance*)Kept)
                return nullptr;
            return Kept;
        }

        static USkeletalMeshInstance* SkeletalInstance(AActor* Actor)
        {
            // Accepts a null actor, so callers can pass a weapon or arm without testing it first.
            // A deleted actor or one whose mesh is not skeletal gives null too.
            UMesh* const Mesh = Actor && !Actor->bDeleteMe ? Actor->Mesh : nullptr;
            if (!Mesh || !Mesh->GetUSkeletalMesh())
                return nullptr;
            return Cast<USkeletalMeshInstance>(Mesh->MeshGetInstance(Actor));
        }

        // Both instances cleared; the arm's made again with its left-arm chain.
        void RebuildArm()
        {
            // Both pointers are cleared before the lookup, so the early return leaves null behind
            // and not an instance from an earlier mesh. The weapon's pointer is not filled again
            // here; Attach looks the weapon's instance up itself.
            PC.m_pCurrentMesh_Arm = nullptr;
            PC.m_pCurrentMesh_Weapon = nullptr;
            USkeletalMeshInstance* const Arm = SkeletalInstance(PC.MyArm);
            if (!Arm)
                return;
            PC.m_pCurrentMesh_Arm = Arm;
            Arm->vCreateIKChain(PC.pcpc_LeftArmIKChainName, PC.pcpc_LeftUpperArmBone, PC.pcpc_LeftHandBone);
        }

        /*---------------------------------------------------------------------
            Bones and chain.
        ---------------------------------------------------------------------*/

        static void PointBone(USkeletalMeshInstance* Arm, FName Bone, FRotator Turn, FLOAT Alpha = 1.f)
        {
            // The arm's list of world-space bone directions has a fixed capacity, so a request is
            // dropped once the list is full. An Alpha of 1 takes the direction fully, and 0, as
            // ReleaseArm passes, gives the bone back to the animation.
            if (Arm && Arm->WorldSpacers.Num() < MESH_MaxWorldSpacers)
                Arm->bSetBoneDirectionForGivenArray(Arm->WorldSpacers, Bone, Turn, FVector(0.f, 0.f, 0.f), Alpha, 1);
        }

        // The arm goes back to its animation.
        void ReleaseArm()
        {
            USkeletalMeshInstance* const Arm = this->Arm();
            if (!Arm)
                return;
            // The hand may be held in two ways: one-handed aiming turns it through the parent
            // direction, while iron sight and two-handed aiming use the bone list. Both are undone
            // whatever the current mode, so a notification can call this without knowing who aimed
            // last.
            Arm->bSetBoneParentDirection(PC.pcpc_HandBone, FRotator(0, 0, 0), 0);
            for (FName Bone : { PC.pcpc_UpperArmBone, PC.pcpc_HandBone, PC.pcpc_RGunHelp })
                PointBone(Arm, Bone, FRotator(0, 0, 0), 0.f);
        }

        void SmoothBones(FLOAT Duration = 1.f)
        {
            if (USkeletalMeshInstance* const Arm = this->Arm())
                Arm->vActivatePrecomputedHierarchiesBonesSmoothing(1, Duration, skm_ESmoothTimerType_AllBones);
        }

        void ToggleChain(INT bOn)
        {
            if (USkeletalMeshInstance* const Arm = this->Arm())
                Arm->vToggleIKChainActivation(PC.pcpc_LeftArmIKChainName, bOn);
        }

        void LinkChain(FLOAT Offset, FLOAT Time)
        {
            if (USkeletalMeshInstance* const Arm = this->Arm())
                Arm->vUpdateInfosForLinkedIKChain(PC.pcpc_LeftArmIKChainName, Offset, Time);
        }

        // The chain is given -1 once the generic timer has run out, so it is not handed a duration
        // of zero.
        FLOAT TimerOrNone() const { return PC.m_fGenericTimer > 0.f ? PC.m_fGenericTimer : -1.f; }

        // The left hand onto the weapon's snap bones; 0 when it cannot be attached.
        UBOOL Attach(AWeapon* W)
        {
            // Needs both the arm and the weapon's mesh instance. A one-handed weapon offers one
            // snap bone and a two-handed one a second as well. Weapon switch and idle pass a 0
            // from here back to the script as their own result.
            USkeletalMeshInstance* const Arm = this->Arm();
            USkeletalMeshInstance* const Gun = SkeletalInstance(W);
            if (!Arm || !Gun)
                return 0;
            switch (Kind(W))
            {
            case WeaponOneHanded:
                return Arm->bAttachIKChainToOtherMesh(PC.pcpc_LeftArmIKChainName, Gun, W->FpsSnapIKBone, NAME_None, 0);
            case WeaponTwoHanded:
                return Arm->bAttachIKChainToOtherMesh(PC.pcpc_LeftArmIKChainName, Gun, W->FpsSnapIKBone,
                                                      W->FpsSecondarySnapIKBone, 1);
            default:
                return 0;       // no first-person arm for this weapon
            }
        }

        void ConstraintFlag(AWeapon* W)
        {
            // Modes other than 1 and 2 turn the box off. This is separate from ConstraintBox
            // because leaving an iron sight calls it alone, to replace the flag that entering had
            // set.
            if (USkeletalMeshInstance* const Arm = this->Arm())
                Arm->vToggleSetConstraintIKInfos(PC.pcpc_LeftArmIKChainName,
                                                 W->FpsConstraintIK_Mode == 1   ? ConstraintBoxMode1
                                                 : W->FpsConstraintIK_Mode == 2 ? ConstraintBoxMode2
                                                                                : ConstraintBoxOff);
        }

        void ConstraintBox(AWeapon* W)
        {
            if (USkeletalMeshInstance* const Arm = this->Arm())
                Arm->vSetConstraintIKInfos(PC.pcpc_LeftArmIKChainName, W->FpsConstraintIK_BoxRefBone,
                                           W->FpsConstraintIK_XMin, W->FpsConstraintIK_XMax, W->FpsConstraintIK_YMin,
                                           W->FpsConstraintIK_YMax, W->FpsConstraintIK_ZMin, W->FpsConstraintIK_ZMax);
            ConstraintFlag(W);
        }

        // The weapon's script hears whether it returns to its look-at offset (1) or leaves it (0).
        static void WeaponOffsetEvent(AWeapon* W, FLOAT Returning)
        {
            if (!W)
                return;
            // ProcessEvent reads the arguments as raw memory, so this struct has to match the
            // parameters of the script function in order, type and size. FindFunctionChecked
            // treats a weapon class without that function as a fatal error, so each weapon that
            // gets here must have it.
            struct { FLOAT Returning; FLOAT Unused; } Parms = { Returning, 0.f };
            W->ProcessEvent(W->FindFunctionChecked(ChangeWeaponOffsetEvent()), &Parms);
        }

        /*---------------------------------------------------------------------
            Cursor.
        ---------------------------------------------------------------------*/

        void CopyCursor()
        {
            PC.m_fInternalScreenCursorToAim_X = PC.m_fScreenCursorToAim_X;
            PC.m_fInternalScreenCursorToAim_Y = PC.m_fScreenCursorToAim_Y;
        }

        void Recentre()
        {
            // The BeforeSmooth pair is the point SmoothCursor starts from, so it is centred
            // together with the current cursor. The modes that ease back to aiming call this along
            // with starting the cursor timer; without it the easing would begin at an old
            // position.
            PC.m_fInternalScreenCursorToAim_X = PC.m_fInternalScreenCursorToAim_X_BeforeSmooth = 0.5f;
            PC.m_fInternalScreenCursorToAim_Y = PC.m_fInternalScreenCursorToAim_Y_BeforeSmooth = 0.5f;
        }

        void SmoothCursor()
        {
            if (PC.m_fSmoothCursor_Timer <= 0.f)
            {
                CopyCursor();
                return;
            }
            // S falls from 1 to 0 as the timer runs down. With 0.1 left of 0.25 seconds S is 0.4,
            // so a start of 0.5 and a cursor at 0.9 give 0.5 + 0.6 * 0.4 = 0.74. The target is the
            // live cursor, so the easing ends on it without a jump even if the player keeps
            // moving. Timer and duration are set as a pair, which keeps the divisor above zero.
            const FLOAT S = PC.m_fSmoothCursor_Timer / PC.m_fSmoothCursor_Duration;
            const FLOAT BeforeX = PC.m_fInternalScreenCursorToAim_X_BeforeSmooth;
            const FLOAT BeforeY = PC.m_fInternalScreenCursorToAim_Y_BeforeSmooth;
            PC.m_fInternalScreenCursorToAim_X = BeforeX + (1.f - S) * (PC.m_fScreenCursorToAim_X - BeforeX);
            PC.m_fInternalScreenCursorToAim_Y = BeforeY + (1.f - S) * (PC.m_fScreenCursorToAim_Y - BeforeY);
        }

        // The hand's roll pulls the cursor along the weapon's realignment curves.
        void Realign(AWeapon* W)
        {
            // The screen cursor itself is overwritten, so this has to run before the mode machine
            // copies it. A roll of 7000 gives T = 0.5, half the left curve and half the centre
            // curve; -7000 does the same with the right one. T is not limited, so a roll beyond
            // 14000 would run past the side curve.
            const FLOAT H = PC.HandRollOffset;
            const FLOAT X = PC.m_fScreenCursorToAim_X;
            const FLOAT Center = CursorCurve(W->FpsForceRealignFromRollCenter, X);
            if (H > 0.f)
            {
                const FLOAT T = H / RealignFullRoll;
                PC.m_fScreenCursorToAim_X = T * CursorCurve(W->FpsForceRealignFromRollLeft, X) + (1.f - T) * Center;
            }
            else
            {
                const FLOAT T = -H / RealignFullRoll;
                PC.m_fScreenCursorToAim_X = (1.f - T) * Center + T * CursorCurve(W->FpsForceRealignFromRollRight, X);
            }
        }

        /*---------------------------------------------------------------------
            Aiming.
        ---------------------------------------------------------------------*/

        UCanvas* Canvas = nullptr;

        // The unit direction from the camera through a screen point (fractions of the screen).
        FVector ScreenDirection(FLOAT X, FLOAT Y) const
        {
            // Without a canvas the direction is zero and AimPoint falls back to the mapped eye
            // position. The camera's location and rotation are handed over as local copies, so the
            // call cannot alter the controller's fields.
            if (!Canvas)
                return FVector(0.f, 0.f, 0.f);
            FVector Screen(X, Y, 0.f);
            FVector CamLocation = PC.vCamLocation;
            FRotator CamRotation = PC.rCamRotation;
            return Canvas->ScreenToWorld(Screen, CamLocation, CamRotation);
        }

        // The point drawn with the weapon's field of view where P is drawn with the player's.
        FVector FirstPersonToWorld(const FVector& P) const
        {
            // Swap reorders the engine's axes (X forward, Y right, Z up) into view axes: (x, y, z)
            // becomes (y, z, x), that is right, up and depth, which is the order FovMatrix
            // expects.
            const FMatrix Swap(FPlane(0.f, 0.f, 1.f, 0.f), FPlane(1.f, 0.f, 0.f, 0.f), FPlane(0.f, 1.f, 0.f, 0.f),
                               FPlane(0.f, 0.f, 0.f, 1.f));
            const FMatrix View =
                FTranslationMatrix(-PC.vCamLocation) * FInverseRotationMatrix(PC.rCamRotation) * Swap;
            FPlane Q = View.TransformFPlane(FPlane(P, 1.f));
            // Projecting with one field of view and unprojecting with the other scales the
            // sideways and vertical view distances and keeps the depth. With 90 degrees for the
            // player and 60 for the weapon the factor is 1 / 1.732, so a point 100 to the right
            // moves to about 57.7, and drawing it at 60 degrees puts it back on the same pixel.
            Q = PC.m_PerspectiveMatrix_FPS.TransformFPlane(Q);
            Q = PC.m_InversePerspectiveMatrix_World.TransformFPlane(Q);
            Q = View.Inverse().TransformFPlane(Q);
            return FVector(Q.X / Q.W, Q.Y / Q.W, Q.Z / Q.W);
        }

        FVector Eye() const
        {
            // PC.Pawn is not tested here: aiming starts only after Weapon() has returned a weapon,
            // which needs a pawn. The walk bob is included so that the aim points move with the
            // bobbing view.
            APawn* const Pawn = PC.Pawn;
            return Pawn->Location + Pawn->WalkBob + FVector(0.f, 0.f, Pawn->EyeHeight);
        }

        // The mapped aim point at Distance along the direction through (X, Y).
        FVector AimPoint(FLOAT X, FLOAT Y, FLOAT Distance) const
        {
            return FirstPersonToWorld(Eye() + ScreenDirection(X, Y) * Distance);
        }

        // The hand points straight at the cursor's target F1, while the upper arm points at the
        // secondary target F2, so the arm bends as the cursor moves or the hand rolls. The upper
        // arm is set through the bone list and the hand through its parent direction, which is why
        // ReleaseArm undoes both.
        void AimWholeArmOneHand(AWeapon* W)
        {
            USkeletalMeshInstance* const Arm = this->Arm();
            if (!Arm)
                return;
            const FLOAT X = PC.m_fInternalScreenCursorToAim_X, Y = PC.m_fInternalScreenCursorToAim_Y;
            const FLOAT H = PC.HandRollOffset;
            const FVector U = Arm->GetLocationBoneOrTag(PC.pcpc_UpperArmBone);
            const FVector K = Arm->GetLocationBoneOrTag(PC.pcpc_HandBone);

            // The secondary target circles the cursor with the hand's roll and
            // leads it towards the screen's edges.
            const FLOAT A = (FLOAT)(10.0 * H / 65536.0);
            // Subtracting R from the vertical part makes the circle pass through the cursor
            // itself: with no roll the sine is 0 and the cosine 1, so SX = X and SY = Y. A roll of
            // 6554 turns the target by about one radian.
            const FLOAT R = W->FpsSecondaryTargetRollRadius;
            const FLOAT SX = X + R * (FLOAT)appSin(A);
            const FLOAT SY = Y + R * (FLOAT)appCos(A) - R;
            // The sine is 0 at the middle of the screen and 1 or -1 at its edges, so the delay
            // factor is the largest lead, reached at the edge, and there is none at the centre.
            const FLOAT SX2 = SX + W->FpsSecondaryTargetDelayFactorX * (FLOAT)appSin(PI * (SX - 0.5f));
            const FLOAT SY2 = SY + W->FpsSecondaryTargetDelayFactorY * (FLOAT)appSin(PI * (SY - 0.5f));
            const FVector F1 = AimPoint(X, Y, W->FpsDistToFocalPoint);
            const FVector F2 = AimPoint(SX2, SY2, W->FpsDistToFocalPoint);

            FRotator Upper = DirectionRotation(F2 - U);
            // With a hand roll of 7000 and a roll factor of 0.5 the upper arm gets 30000 - 3500 =
            // 26500, while the hand below takes the full roll and gets 23000.
            Upper.Roll = appTrunc((FLOAT)Upper.Roll + RollUpperArmAdded - H * W->FpsUpperArmRollFactor);
            if (PC.m_fSmoothDirection_Timer > 0.f)
            {
                // After a reload, grenade or stab the upper arm is eased from where the animation
                // left it. The bone's current rotation is read again on each frame and weighs less
                // as the timer runs down, until the aimed direction is all that is left.
                const FLOAT S = PC.m_fSmoothDirection_Timer / PC.m_fSmoothDirection_Duration;
                const FRotator Current = Arm->GetRotationBoneOrTag(PC.pcpc_UpperArmBone);
                Upper = FRotator(BlendAngle(Current.Pitch, Upper.Pitch, S), BlendAngle(Current.Yaw, Upper.Yaw, S),
                                 BlendAngle(Current.Roll, Upper.Roll, S));
            }
            PointBone(Arm, PC.pcpc_UpperArmBone, Upper);

            FRotator Hand = DirectionRotation(F1 - K);
            Hand.Roll = appTrunc((FLOAT)Hand.Roll + RollHandAdded - H);
            Arm->bSetBoneParentDirection(PC.pcpc_HandBone, Hand, 1);
        }

        // Here the whole arm actor is turned, not the upper arm bone. That replaces the camera
        // rotation given to the arm earlier in the frame, and the hand and gun helper bones are
        // then pointed at the undelayed target.
        void AimIronSightOneHand(AWeapon* W)
        {
            USkeletalMeshInstance* const Arm = this->Arm();
            if (!Arm || !PC.MyArm)
                return;
            const FLOAT X = PC.m_fInternalScreenCursorToAim_X, Y = PC.m_fInternalScreenCursorToAim_Y;
            const FVector L = PC.MyArm->Location;
            const FVector K = Arm->GetLocationBoneOrTag(PC.pcpc_HandBone);
            const FVector F1 = AimPoint(X, Y, W->FpsIronSightDistToFocalPoint);
            // The bracket runs from -1 at the left or top edge through 0 at the centre to 1 at the
            // other edge. X = 0.75 with a factor of 0.1 aims the mesh at 0.75 + 0.5 * 0.1 = 0.8, a
            // little ahead of the hand.
            const FVector F2 = AimPoint(X + ((X - 0.5f) / 0.5f) * W->FpsIronSightMeshRotationDelayFactorX,
                                        Y + ((Y - 0.5f) / 0.5f) * W->FpsIronSightMeshRotationDelayFactorY,
                                        W->FpsIronSightDistToFocalPoint);
            PC.MyArm->Rotation = DirectionRotation(F2 - L);
            const FRotator Hand = DirectionRotation(F1 - K);
            PointBone(Arm, PC.pcpc_HandBone, Hand);
            PointBone(Arm, PC.pcpc_RGunHelp, Hand);
            LinkChain(0.f, TimerOrNone());
        }

        void AimTwoHands(FLOAT Distance)
        {
            USkeletalMeshInstance* const Arm = this->Arm();
            if (!Arm)
                return;
            const FVector K = Arm->GetLocationBoneOrTag(PC.pcpc_HandBone);
            const FVector F = AimPoint(PC.m_fInternalScreenCursorToAim_X, PC.m_fInternalScreenCursorToAim_Y, Distance);
            const FRotator Hand = DirectionRotation(F - K);
            PointBone(Arm, PC.pcpc_HandBone, Hand);
            PointBone(Arm, PC.pcpc_RGunHelp, Hand);
        }

        void LinkTwoHands()
        {
            const FLOAT X = PC.m_fInternalScreenCursorToAim_X, Y = PC.m_fInternalScreenCursorToAim_Y;
            // The offset runs from 0 at the left edge through -5 at the centre to -10 at the
            // right. As fMaxY is 0, the vertical position adds nothing.
            LinkChain(-(X * fMaxX + (1.f - Y) * fMaxY), TimerOrNone());
        }

        /*---------------------------------------------------------------------
            The mode machines.
        ---------------------------------------------------------------------*/

        void SetMode(BYTE Mode) { PC.m_eCurrentFpsMode = Mode; }

        // Runs in two steps: while the timer lasts the left hand's link is led away, then the
        // chain is switched off. Aiming mode waits until the arm's way-out animation on channel 2
        // has passed its last frame, and that channel's blend is cleared so it no longer covers
        // the aimed pose. The arm is aimed throughout, also on the frame that changes the mode.
        void OneHandOutIronSight(AWeapon* W)
        {
            CopyCursor();
            if (PC.m_fGenericTimer > 0.f)
                LinkChain(-15.f, PC.m_fGenericTimer);
            else
            {
                ToggleChain(0);
                USkeletalMeshInstance* const Arm = this->Arm();
                if (Arm && Arm->GetActiveAnimSequence(2) == W->ArmIronSightOutAnim && Arm->IsAnimPastLastFrame(2))
                {
                    Arm->SetBlendParams(2, 0.f, 0.f, 0.f, NAME_None, 0);
                    SetMode(pcpc_EFpsMode_Aiming);
                }
            }
            AimWholeArmOneHand(W);
        }

        void vUpdateOneHandWeaponFPS(AWeapon* W)
        {
            // One step of the machine per drawn frame. Notifications choose the entry modes, and
            // the timers, counted down in UpdateInternalTimers, decide when a waiting mode moves
            // on.
            switch (PC.m_eCurrentFpsMode)
            {
            case pcpc_EFpsMode_Aiming:
                CopyCursor();
                if (PC.m_fGenericTimer > 0.f)
                    LinkChain(0.f, -1.f);
                else
                    ToggleChain(0);
                AimWholeArmOneHand(W);
                break;
            // The modes ending in 1F last a single frame. They start the bone smoothing once, at
            // the moment the arm passes from aiming to the animation, and hand over at once;
            // starting it again each frame would keep it from finishing.
            case pcpc_EFpsMode_IN_Reload_Start_1F:
                SmoothBones();
                SetMode(pcpc_EFpsMode_IN_Reload_Start);
                break;
            case pcpc_EFpsMode_IN_Reload_Start:
                CopyCursor();
                break;
            case pcpc_EFpsMode_IN_Reload_End_1F:
                SmoothBones();
                SetMode(pcpc_EFpsMode_IN_Reload_End);
                break;
            case pcpc_EFpsMode_IN_Reload_End:
                CopyCursor();
                // The wait was set by InternalNotifyEndReloadAnimationJustStarted from the
                // weapon's own setting. Only after it does the script hear that the weapon returns
                // to its look-at offset.
                if (PC.m_fGenericTimer <= 0.f)
                {
                    WeaponOffsetEvent(W, 1.f);
                    SetMode(pcpc_EFpsMode_OUT_Reload_1F);
                }
                break;
            case pcpc_EFpsMode_OUT_Reload_1F:
            case pcpc_EFpsMode_OUT_Grenade_1F:
            case pcpc_EFpsMode_OUT_Tanto_1F:
                // One-handed weapons have no separate way-back mode: they aim again from the next
                // frame, and the half-second direction blend hides the change from animation to
                // aiming.
                SetMode(pcpc_EFpsMode_Aiming);
                PC.m_fSmoothDirection_Timer = PC.m_fSmoothDirection_Duration = 0.5f;
                break;
            case pcpc_EFpsMode_IN_IronSight:
                CopyCursor();
                // The timer is used twice: first as the delay before the left hand reaches out,
                // then as the length of that reach. It is refilled before AimIronSightOneHand
                // runs, so the link gets the 0.2 seconds on the very frame the chain is switched
                // on.
                if (PC.m_fGenericTimer <= 0.f)
                {
                    ToggleChain(1);
                    SetMode(pcpc_EFpsMode_IronSight);
                    PC.m_fGenericTimer = fSmoothIKDuration;
                }
                AimIronSightOneHand(W);
                break;
            case pcpc_EFpsMode_IronSight:
                CopyCursor();
                AimIronSightOneHand(W);
                break;
            case pcpc_EFpsMode_OUT_IronSight_IK_Still_ON:
                CopyCursor();
                if (PC.m_fGenericTimer > 0.f)
                {
                    LinkChain(0.f, -1.f);
                    AimWholeArmOneHand(W);
                    break;
                }
                // The new wait is stored before the script event, so a handler that changes the
                // timer or the mode has the last word. If the mode is untouched, the next step
                // runs in this same frame and the arm does not miss a frame of aiming.
                PC.m_fGenericTimer = W->FpsIronSightOut_TimeBeforeStopIK_GettingOffHand;
                PC.ProcessEvent(PC.FindFunctionChecked(GAMECONTENT_LeavingIronsightIKReleased), nullptr);
                // The handler may have chosen another mode.
                if (PC.m_eCurrentFpsMode == pcpc_EFpsMode_OUT_IronSight_IK_Still_ON)
                {
                    SetMode(pcpc_EFpsMode_OUT_IronSight);
                    OneHandOutIronSight(W);
                }
                break;
            case pcpc_EFpsMode_OUT_IronSight:
                OneHandOutIronSight(W);
                break;
            case pcpc_EFpsMode_IN_Grenade_1F:
                SmoothBones();
                SetMode(pcpc_EFpsMode_IN_Grenade);
                break;
            case pcpc_EFpsMode_IN_Tanto_1F:
                SmoothBones();
                SetMode(pcpc_EFpsMode_IN_Tanto);
                break;
            // A frozen one-handed weapon does not watch the timer here, so it stays frozen until a
            // notification such as InternalNotifyWeaponPlayIdle changes the mode.
            default:        // frozen, on the way out of a reload, throwing, stabbing, putting down
                break;
            }
        }

        // Unlike the one-handed machine, aiming here keeps the left hand's chain switched on and
        // eases the cursor, because both hands hold the weapon and the whole pose follows the hand
        // bone.
        void vUpdateTwoHandsWeaponFPS(AWeapon* W)
        {
            switch (PC.m_eCurrentFpsMode)
            {
            case pcpc_EFpsMode_Aiming:
                SmoothCursor();
                AimTwoHands(W->FpsDistToFocalPoint);
                ToggleChain(1);
                LinkTwoHands();
                break;
            // A two-handed weapon stays in this mode for as long as the sight is up, since this
            // machine has no step on to the plain iron sight mode. Putting the weapon down uses
            // the same aim at the iron sight's focal distance.
            case pcpc_EFpsMode_IN_IronSight:
            case pcpc_EFpsMode_IN_SelectWeaponDown:
                SmoothCursor();
                AimTwoHands(W->FpsIronSightDistToFocalPoint);
                ToggleChain(1);
                LinkTwoHands();
                break;
            case pcpc_EFpsMode_OUT_IronSight:
                SmoothCursor();
                AimTwoHands(W->FpsDistToFocalPoint);
                SetMode(pcpc_EFpsMode_Aiming);
                ToggleChain(1);
                LinkTwoHands();
                break;
            case pcpc_EFpsMode_Aiming_Frozen:
                // Released again on each frozen frame, so the firing or selecting animation shows
                // unaltered. When the timer ends, the cursor restarts from the screen's centre and
                // eases out to the player's aim within a quarter of a second.
                ReleaseArm();
                if (PC.m_fGenericTimer <= 0.f)
                {
                    SetMode(pcpc_EFpsMode_Aiming);
                    Recentre();
                    PC.m_fSmoothCursor_Timer = PC.m_fSmoothCursor_Duration = 0.25f;
                    PC.m_fSmoothDirection_Timer = PC.m_fSmoothDirection_Duration = 0.25f;
                }
                break;
            case pcpc_EFpsMode_IN_Reload_Start_1F:
                SmoothBones();
                SetMode(pcpc_EFpsMode_IN_Reload_Start);
                break;
            case pcpc_EFpsMode_IN_Reload_Start:
            case pcpc_EFpsMode_IN_Grenade:
                CopyCursor();
                break;
            case pcpc_EFpsMode_IN_Reload_End_1F:
                SmoothBones();
                SetMode(pcpc_EFpsMode_IN_Reload_End);
                break;
            case pcpc_EFpsMode_IN_Reload_End:
                CopyCursor();
                if (PC.m_fGenericTimer <= 0.f)
                {
                    WeaponOffsetEvent(W, 1.f);
                    SetMode(pcpc_EFpsMode_OUT_Reload_1F);
                }
                break;
            case pcpc_EFpsMode_OUT_Reload_1F:
                Recentre();
                // Zeroing the generic timer lets the following mode switch the left hand's chain
                // on at once. After a grenade or stab the weapon's own delay is loaded there
                // instead.
                PC.m_fGenericTimer = 0.f;
                PC.m_fSmoothCursor_Timer = PC.m_fSmoothCursor_Duration = W->Fps2HReloadOut_SmoothCursorDuration;
                SetMode(pcpc_EFpsMode_OUT_Reload);
                break;
            case pcpc_EFpsMode_OUT_Reload:
            case pcpc_EFpsMode_OUT_Grenade:
            case pcpc_EFpsMode_OUT_Tanto:
                // Two timers run side by side: the cursor timer decides when normal aiming
                // returns, and the generic one when the left hand takes hold again. If the cursor
                // finishes first, aiming mode switches the chain on itself on the next frame.
                if (PC.m_fSmoothCursor_Timer > 0.f)
                    SmoothCursor();
                else
                    SetMode(pcpc_EFpsMode_Aiming);
                AimTwoHands(W->FpsDistToFocalPoint);
                LinkTwoHands();
                if (PC.m_fGenericTimer <= 0.f)
                    ToggleChain(1);
                break;
            case pcpc_EFpsMode_IN_Grenade_1F:
                SmoothBones();
                ToggleChain(0);
                SetMode(pcpc_EFpsMode_IN_Grenade);
                break;
            case pcpc_EFpsMode_OUT_Grenade_1F:
                // Loaded first because the same time also serves as the length of the bone
                // smoothing, so the arm has settled when the left hand's chain comes on.
                PC.m_fGenericTimer = W->Fps2HGrenadeOut_TimerIKActivation;
                SmoothBones(PC.m_fGenericTimer);
                Recentre();
                PC.m_fSmoothCursor_Timer = PC.m_fSmoothCursor_Duration = W->Fps2HGrenadeOut_SmoothCursorDuration;
                SetMode(pcpc_EFpsMode_OUT_Grenade);
                break;
            case pcpc_EFpsMode_IN_Tanto_1F:
                SmoothBones();
                ToggleChain(0);
                SetMode(pcpc_EFpsMode_IN_Tanto);
                break;
            case pcpc_EFpsMode_OUT_Tanto_1F:
                PC.m_fGenericTimer = W->Fps2HTantoOut_TimerIKActivation;
                SmoothBones(PC.m_fGenericTimer);
                Recentre();
                PC.m_fSmoothCursor_Timer = PC.m_fSmoothCursor_Duration = W->Fps2HTantoOut_SmoothCursorDuration;
                SetMode(pcpc_EFpsMode_OUT_Tanto);
                break;
            default:        // in iron sight, stabbing
                break;
            }
        }

        /*---------------------------------------------------------------------
            The weapon's real-time offset.
        ---------------------------------------------------------------------*/

        void UpdateRealTimeOffset(AWeapon* W)
        {
            // Uses the smoothed cursor, so it has to run after the mode machine has updated it for
            // this frame.
            const FLOAT X = PC.m_fInternalScreenCursorToAim_X, Y = PC.m_fInternalScreenCursorToAim_Y;
            const FLOAT V = Clamp(PC.m_fCurrentPawnVelocity, -MaxPawnVelocity, MaxPawnVelocity);
            const UBOOL bLeft = V < 0.f;
            const FVector& Counter = bLeft ? W->FpsWeaponOffset_X_From_Speed_Left_CursorX_CounterWeight
                                           : W->FpsWeaponOffset_X_From_Speed_Right_CursorX_CounterWeight;
            // The minus signs cancel the negative speed or cursor distance they are multiplied
            // with later. Each weapon setting is therefore the offset itself, with its own sign,
            // at full speed or at the screen's edge: a left setting of 4 at a speed of -5000 gives
            // (-4 / 10000) * -5000 = 2.
            const FLOAT NormalYo = Y < 0.5f ? -W->FpsWeaponOffset_Y_From_CursorY_Up : W->FpsWeaponOffset_Y_From_CursorY_Down;
            const FLOAT IronSightK = bLeft ? -W->FpsIronSightWeaponOffset_X_From_Speed_Left
                                           : W->FpsIronSightWeaponOffset_X_From_Speed_Right;
            FLOAT K = 0.f, Xo = 0.f, Yo = 0.f;
            switch (PC.m_eCurrentFpsMode)
            {
            case pcpc_EFpsMode_IN_IronSight:
            case pcpc_EFpsMode_IronSight:
                K = IronSightK;
                Xo = X < 0.5f ? -W->FpsIronSightWeaponOffset_X_From_CursorX_Left
                              : W->FpsIronSightWeaponOffset_X_From_CursorX_Right;
                Yo = Y < 0.5f ? -W->FpsIronSightWeaponOffset_Y_From_CursorY_Up
                              : W->FpsIronSightWeaponOffset_Y_From_CursorY_Down;
                break;
            case pcpc_EFpsMode_OUT_IronSight_IK_Still_ON:
            case pcpc_EFpsMode_OUT_IronSight:
                K = IronSightK;
                Yo = NormalYo;
                break;
            // In these modes the factors stay 0 and the target is the bare look-at offset, so the
            // sway dies away while an animation has the weapon.
            case pcpc_EFpsMode_IN_Reload_Start_1F:
            case pcpc_EFpsMode_IN_Reload_Start:
            case pcpc_EFpsMode_IN_Reload_End_1F:
            case pcpc_EFpsMode_IN_Reload_End:
            case pcpc_EFpsMode_OUT_Reload_1F:
            case pcpc_EFpsMode_IN_Grenade_1F:
            case pcpc_EFpsMode_IN_Grenade:
            case pcpc_EFpsMode_IN_Tanto:
            case pcpc_EFpsMode_IN_Tanto_1F:
            case pcpc_EFpsMode_IN_SelectWeaponDown:
                break;
            default:        // aiming, frozen, on the way back from a reload, grenade or stab
                K = bLeft ? -W->FpsWeaponOffset_X_From_Speed_Left : W->FpsWeaponOffset_X_From_Speed_Right;
                Yo = NormalYo;
                break;
            }
            const FVector Target = W->FpsWeaponOffset_ActiveLookat_RealTime +
                                   FVector(0.f, (K / 10000.f) * V * CursorCurve(Counter, X) + Xo * (X - 0.5f) / 0.5f,
                                           Yo * (Y - 0.5f) / 0.5f);
            const FVector Previous = PC.m_PreviousRealTimeOffset;
            const FVector Step = Target - Previous;
            const FLOAT Distance = Step.Size();
            // The offset moves towards its target at a limited speed, so a change of mode or
            // direction does not make the weapon jump. With a frame of 0.02 seconds and an inertia
            // of 50 it may move 1 unit, a quarter of the way to a target 4 units off. Tiny
            // distances go straight to the target, which avoids dividing by almost zero.
            const FLOAT MaxMove = PC.m_fDeltaT * PC.m_fRealTimOffsetInertia;
            PC.m_PreviousRealTimeOffset =
                Distance >= 1e-8f && Distance > MaxMove ? Previous + Step * (MaxMove / Distance) : Target;
        }
    };
}

/*-----------------------------------------------------------------------------
    Per frame.
-----------------------------------------------------------------------------*/

FVector APC_PlayerController::UpdateWeaponOrientationsForBones(UCanvas* Canvas)
{
    FArmAiming Aim(*this);
    Aim.Canvas = Canvas;
    AWeapon* const W = Aim.Weapon();
    if (!W)
        return FVector(0.f, 0.f, 0.f);

    // Despite their names, the FPS matrix is built from the player's field of view and the World
    // matrix from the weapon's DisplayFOV. Each is rebuilt only when its angle changes, which
    // spares a tangent and a matrix inversion on most frames.
    const FLOAT PlayerFov = ScriptFloat(this, "DesiredFOV", 90.f);
    if (m_fPerspectiveFOV_FPS != PlayerFov)
    {
        m_fPerspectiveFOV_FPS = PlayerFov;
        m_PerspectiveMatrix_FPS = FovMatrix(PlayerFov);
    }
    if (m_fPerspectiveFOV_World != W->DisplayFOV)
    {
        m_fPerspectiveFOV_World = W->DisplayFOV;
        m_InversePerspectiveMatrix_World = FovMatrix(W->DisplayFOV).Inverse();
    }

    // Comes before any aiming, so that Arm() accepts the instance for the rest of the frame. The
    // arm then starts out facing along the camera, and the one-handed iron sight may turn it
    // further.
    Aim.RebuildArm();
    if (MyArm)
        MyArm->Rotation = rCamRotation;

    switch (FArmAiming::Kind(W))
    {
    case WeaponOneHanded:
        // Skipped during the iron sight modes, where the cursor must stay exactly where the player
        // aims. The test relies on these modes lying next to each other in the enum, from
        // IN_IronSight to OUT_IronSight; a new mode placed between them would be left out as well.
        if (m_eCurrentFpsMode < pcpc_EFpsMode_IN_IronSight || m_eCurrentFpsMode > pcpc_EFpsMode_OUT_IronSight)
            Aim.Realign(W);
        Aim.vUpdateOneHandWeaponFPS(W);
        break;
    case WeaponTwoHanded:
        Aim.vUpdateTwoHandsWeaponFPS(W);
        break;
    default:
        return FVector(0.f, 0.f, 0.f);
    }
    Aim.UpdateRealTimeOffset(W);
    return m_PreviousRealTimeOffset;
}

void APC_PlayerController::UpdateInternalTimers(FLOAT DeltaTime)
{
    // The speed follows the strafe input at a limited rate: a frame of 0.02 seconds allows a step
    // of 600, so going from 0 to 10000 takes a third of a second. This keeps the sway from
    // snapping when a key is pressed or let go.
    const FLOAT Wanted = -aStrafe;
    const FLOAT MaxStep = PawnVelocityRate * DeltaTime;
    m_fCurrentPawnVelocity += Clamp(Wanted - m_fCurrentPawnVelocity, -MaxStep, MaxStep);
    m_fDeltaT = DeltaTime;
    // The timers stop at zero and do not go negative, so one that has run out stays out until a
    // mode or notification loads it again.
    for (FLOAT* Timer : { &m_fGenericTimer, &m_fSmoothDirection_Timer, &m_fSmoothCursor_Timer })
        *Timer = Max(*Timer - DeltaTime, 0.f);
}

/*-----------------------------------------------------------------------------
    Notifications from the weapon's script.
-----------------------------------------------------------------------------*/

INT APC_PlayerController::InternalNotifyStartFire()
{
    AWeapon* const W = FArmAiming(*this).Weapon();
    // Freezes only out of plain aiming, so a shot in iron sight or during a reload leaves the mode
    // alone. A non-zero Kind also proves that the weapon is not null. The five seconds are an
    // upper limit for the two-handed machine; the idle notification normally ends the freeze
    // sooner.
    if (FArmAiming::Kind(W) && !W->m_bAimingDuringFire && m_eCurrentFpsMode == pcpc_EFpsMode_Aiming)
    {
        m_eCurrentFpsMode = pcpc_EFpsMode_Aiming_Frozen;
        m_fGenericTimer = 5.f;
    }
    return -1;
}

INT APC_PlayerController::InternalNotifyStartReload()
{
    FArmAiming Aim(*this);
    // Arm and left hand are given up before the mode changes, so the reload animation starts from
    // its own pose. The leftover timer is cleared too, since the mode machine would otherwise
    // count it towards a later step.
    Aim.ReleaseArm();
    FArmAiming::WeaponOffsetEvent(Aim.Weapon(), 0.f);
    m_fGenericTimer = 0.f;
    Aim.ToggleChain(0);
    m_eCurrentFpsMode = pcpc_EFpsMode_IN_Reload_Start_1F;
    return -1;
}

INT APC_PlayerController::InternalNotifyEndReloadAnimationJustStarted()
{
    if (AWeapon* const W = FArmAiming(*this).Weapon())
        m_fGenericTimer = W->FpsReload_TimerAfterEndReloadAnim;
    m_eCurrentFpsMode = pcpc_EFpsMode_IN_Reload_End_1F;
    return -1;
}

INT APC_PlayerController::InternalNotifyIronSight(UBOOL bEntering)
{
    FArmAiming Aim(*this);
    // The arm is released before the checks, so a failed call still lets go of the bones; the mode
    // is then unchanged and the next drawn frame aims as before.
    Aim.ReleaseArm();
    USkeletalMeshInstance* const Arm = Aim.Arm();
    AWeapon* const W = Aim.Weapon();
    USkeletalMeshInstance* const Gun = FArmAiming::SkeletalInstance(W);
    if (!Arm || !W || !Gun)
        return 0;
    const FName Chain = pcpc_LeftArmIKChainName;
    if (bEntering)
    {
        const UBOOL bBox = W->FpsConstraintIK_BoxRefBone != NAME_None;
        // The box is placed relative to a bone of the weapon, so the chain must already be
        // attached to the weapon's mesh. This is tested before the event, timer and mode are
        // touched, so a 0 leaves them as they were.
        if (bBox && !Arm->pGetIKOtherMeshToSnapOnto(Chain))
            return 0;
        FArmAiming::WeaponOffsetEvent(W, 0.f);
        m_fGenericTimer = W->FpsIronSightIn_TimeBeforeStartIK;
        if (bBox)
        {
            Arm->vSetConstraintIKInfos(Chain, W->FpsConstraintIK_BoxRefBone, pcpc_FpsIronSightConstraintIK_XMin,
                                       pcpc_FpsIronSightConstraintIK_XMax, pcpc_FpsIronSightConstraintIK_YMin,
                                       pcpc_FpsIronSightConstraintIK_YMax, pcpc_FpsIronSightConstraintIK_ZMin,
                                       pcpc_FpsIronSightConstraintIK_ZMax);
            Arm->vToggleSetConstraintIKInfos(Chain, ConstraintBoxMode1);
        }
        else
            Arm->vToggleSetConstraintIKInfos(Chain, ConstraintBoxOff);
        m_eCurrentFpsMode = pcpc_EFpsMode_IN_IronSight;
        return -1;
    }
    FArmAiming::WeaponOffsetEvent(W, 1.f);
    // With a time set, the left hand stays attached for that long and the mode machine lets go
    // later. Without one the chain is switched off here and the way-out mode starts at once.
    if (W->FpsIronSightOut_TimeBeforeStopIK_StickToHand > 0.f)
    {
        m_fGenericTimer = W->FpsIronSightOut_TimeBeforeStopIK_StickToHand;
        Arm->bAttachIKChainToOtherMesh(Chain, Gun, W->FpsSnapIKBone, W->FpsSnapIKBone, 8);
        m_eCurrentFpsMode = pcpc_EFpsMode_OUT_IronSight_IK_Still_ON;
    }
    else
    {
        Aim.ToggleChain(0);
        m_eCurrentFpsMode = pcpc_EFpsMode_OUT_IronSight;
        m_fGenericTimer = 0.f;
    }
    Aim.ConstraintFlag(W);
    return -1;
}

INT APC_PlayerController::InternalNotifyGrenade(UBOOL bEntering)
{
    FArmAiming Aim(*this);
    Aim.ReleaseArm();
    if (bEntering)
    {
        FArmAiming::WeaponOffsetEvent(Aim.Weapon(), 0.f);
        m_eCurrentFpsMode = pcpc_EFpsMode_IN_Grenade_1F;
        Aim.ToggleChain(0);
    }
    else
    {
        FArmAiming::WeaponOffsetEvent(Aim.Weapon(), 1.f);
        m_eCurrentFpsMode = pcpc_EFpsMode_OUT_Grenade_1F;
    }
    return -1;
}

INT APC_PlayerController::InternalNotifyTanto(UBOOL bEntering)
{
    FArmAiming Aim(*this);
    Aim.ReleaseArm();
    FArmAiming::WeaponOffsetEvent(Aim.Weapon(), bEntering ? 0.f : 1.f);
    // The chain is not touched here: the two-handed machine switches it off in its own one-frame
    // mode.
    m_eCurrentFpsMode = bEntering ? pcpc_EFpsMode_IN_Tanto_1F : pcpc_EFpsMode_OUT_Tanto_1F;
    return -1;
}

INT APC_PlayerController::InternalNotifySwitchWeapon(UBOOL bPuttingDown)
{
    FArmAiming Aim(*this);
    if (!Aim.Arm())
        return 0;
    Aim.ReleaseArm();
    AWeapon* const W = Aim.Weapon();
    if (!W)
        return 0;
    const INT Kind = FArmAiming::Kind(W);
    // A weapon without first-person aiming only has the left hand let go, and when it is raised
    // the arm's channels 1 to 6 are cleared so no pose of the previous weapon remains. The mode is
    // left as it was.
    if (!Kind)
    {
        if (!bPuttingDown)
            for (INT Channel = 1; Channel <= 6; Channel++)
                Aim.Arm()->vClearChannel(Channel);
        Aim.ToggleChain(0);
        FArmAiming::WeaponOffsetEvent(W, 0.f);
        return -1;
    }
    Aim.RebuildArm();
    if (bPuttingDown)
    {
        FArmAiming::WeaponOffsetEvent(W, 0.f);
        m_eCurrentFpsMode = pcpc_EFpsMode_IN_SelectWeaponDown;
        m_fGenericTimer = 0.25f;
        return -1;
    }
    // The left hand is let go before it is attached to the new weapon's snap bones. A two-handed
    // weapon gets its chain switched on again once the short freeze below has passed into aiming;
    // a one-handed one aims without it.
    Aim.ToggleChain(0);
    FArmAiming::WeaponOffsetEvent(W, 1.f);
    // A failed attachment returns before the mode and timer are set, so both keep their previous
    // values.
    if (!Aim.Attach(W))
        return 0;
    Aim.ConstraintBox(W);
    if (Kind == WeaponOneHanded)
    {
        m_eCurrentFpsMode = pcpc_EFpsMode_Aiming;
        m_fGenericTimer = 0.f;
    }
    else
    {
        m_eCurrentFpsMode = pcpc_EFpsMode_Aiming_Frozen;
        m_fGenericTimer = 0.25f;
    }
    return -1;
}

INT APC_PlayerController::InternalNotifyWeaponPlayIdle()
{
    FArmAiming Aim(*this);
    // Idle ends the freeze, whether it came from firing or from selecting the weapon. This is done
    // before the arm is checked, so the mode does not stay frozen when there is no arm to attach.
    if (m_eCurrentFpsMode == pcpc_EFpsMode_Aiming_Frozen)
    {
        m_eCurrentFpsMode = pcpc_EFpsMode_Aiming;
        Aim.Recentre();
        m_fGenericTimer = 0.f;
        m_fSmoothCursor_Timer = m_fSmoothCursor_Duration = 0.25f;
        m_fSmoothDirection_Timer = m_fSmoothDirection_Duration = 0.25f;
    }
    AWeapon* const W = Aim.Weapon();
    if (!Aim.Arm() || !W)
        return 0;
    if (m_eCurrentFpsMode == pcpc_EFpsMode_Aiming)
    {
        if (!Aim.Attach(W))
            return 0;
        Aim.ConstraintBox(W);
        // In plain aiming only a two-handed weapon is held with the left hand, so the chain is
        // switched off for a one-handed one.
        Aim.ToggleChain(FArmAiming::Kind(W) == WeaponTwoHanded);
    }
    return -1;
}

void APC_PlayerController::ReInitAfterCheckPoint()
{
    FArmAiming Aim(*this);
    Aim.RebuildArm();
    AWeapon* const W = Aim.Weapon();
    // The arm's instance may be new after a load, so its left hand has to be attached again. Mode
    // and timers are left alone, and a failed attachment is not reported.
    if (Aim.Arm() && FArmAiming::SkeletalInstance(W))
        Aim.Attach(W);
}

/*-----------------------------------------------------------------------------
    The natives.
-----------------------------------------------------------------------------*/

void APC_PlayerController::execUpdateWeaponOrientationsForBones(FFrame& Stack, void* const Result)
{
    // Script arguments are read from the calling code in the order the script declares them, and
    // P_FINISH has to follow the last one before any work starts, or the caller would go on from
    // the wrong place. The natives below keep to the same pattern.
    P_GET_OBJECT(UCanvas, Canvas);
    P_FINISH;
    *(FVector*)Result = UpdateWeaponOrientationsForBones(Canvas);
}

void APC_PlayerController::execUpdateInternalTimers(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(DeltaTime);
    P_FINISH;
    UpdateInternalTimers(DeltaTime);
}

void APC_PlayerController::execInternalNotifyStartFire(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(INT*)Result = InternalNotifyStartFire();
}

void APC_PlayerController::execInternalNotifyStartReload(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(INT*)Result = InternalNotifyStartReload();
}

void APC_PlayerController::execInternalNotifyEndReloadAnimationJustStarted(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(INT*)Result = InternalNotifyEndReloadAnimationJustStarted();
}

void APC_PlayerController::execInternalNotifyIronSight(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bEntering);
    P_FINISH;
    *(INT*)Result = InternalNotifyIronSight(bEntering);
}

void APC_PlayerController::execInternalNotifyGrenade(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bEntering);
    P_FINISH;
    *(INT*)Result = InternalNotifyGrenade(bEntering);
}

void APC_PlayerController::execInternalNotifyTanto(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bEntering);
    P_FINISH;
    *(INT*)Result = InternalNotifyTanto(bEntering);
}

void APC_PlayerController::execInternalNotifySwitchWeapon(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bPuttingDown);
    P_FINISH;
    *(INT*)Result = InternalNotifySwitchWeapon(bPuttingDown);
}

void APC_PlayerController::execInternalNotifyWeaponPlayIdle(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(INT*)Result = InternalNotifyWeaponPlayIdle();
}

void APC_PlayerController::execReInitAfterCheckPoint(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // Has no script result, so Result is left unwritten, as in execUpdateInternalTimers.
    ReInitAfterCheckPoint();
}
