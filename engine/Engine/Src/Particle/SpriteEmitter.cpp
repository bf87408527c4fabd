/*=============================================================================
    SpriteEmitter.cpp: particles drawn as textured quads: the particle
    material's settings, the dynamic stream the device pulls, and the quad
    fill with its facing modes, spin and sub-images.
=============================================================================*/
#include "ParticleClasses.h"
#include "RenderInterface.h"

namespace
{
    // Vectors shorter than 0.0001 become zero, so an axis that cannot be determined collapses its
    // quad instead of pointing somewhere arbitrary.
    FVector Unit(const FVector& V) { return V.SizeSquared() < 1e-8f ? FVector(0.f, 0.f, 0.f) : V.SafeNormal(); }

    // Sine and cosine of a rotation-unit angle: short polynomials on the
    // first quadrant, folded by the quadrant.
    void SpinSinCos(INT Angle, FLOAT& S, FLOAT& C)
    {
        // The low 14 bits are the place within a quadrant and the next two bits choose the
        // quadrant. Angle 40960 is quadrant 2 with remainder 8192, or 45 degrees, so sine and
        // cosine both come out near -0.707.
        const FLOAT X = (Angle & 0x3FFF) * (2.f * PI / 65536.f);
        const FLOAT X2 = X * X;
        // Both polynomials reach 0 and 1 at the quadrant's ends to within rounding, so spin shows
        // no jump where quadrants meet.
        const FLOAT Sin = X * (1.f - 0.16605f * X2 + 0.00761f * X2 * X2);
        const FLOAT Cos = 1.f - 0.4967f * X2 + 0.03705f * X2 * X2;
        switch ((Angle >> 14) & 3)
        {
            case 0: S = Sin; C = Cos; break;
            case 1: S = Cos; C = -Sin; break;
            case 2: S = -Sin; C = -Cos; break;
            default: S = -Cos; C = Sin; break;
        }
    }

    // A cell of a grid of Cu x Cv, indexed column first.
    struct FCell
    {
        // Low corner, then high corner, as fractions of the texture, or of the outer cell when
        // passed to Inside as Inner.
        FLOAT U0, V0, U1, V1;
    };

    FCell GridCell(INT Index, INT Cu, INT Cv, UBOOL bClamp)
    {
        // Counts of zero or less become 1, which keeps the divisions below valid.
        Cu = Max(Cu, 1);
        Cv = Max(Cv, 1);
        // The index runs down a column before moving to the next. In a grid of 4 by 2, index 5 is
        // column 2, row 1: U from 0.5 to 0.75 and V from 0.5 to 1.
        const INT Column = Index / Cv, Row = Index % Cv;
        FCell Cell = { (FLOAT)Column / Cu, (FLOAT)Row / Cv, (FLOAT)(Column + 1) / Cu, (FLOAT)(Row + 1) / Cv };
        // An index past the grid, such as 8 in that grid of 4 by 2, would start at U 1 and end at
        // 1.25; clamping shrinks it to the texture's edge.
        if (bClamp)
        {
            Cell.U0 = Min(Cell.U0, 1.f);
            Cell.V0 = Min(Cell.V0, 1.f);
            Cell.U1 = Min(Cell.U1, 1.f);
            Cell.V1 = Min(Cell.V1, 1.f);
        }
        return Cell;
    }

    // An animation cell placed inside an outer cell of the texture.
    FCell Inside(const FCell& Outer, const FCell& Inner)
    {
        // An outer U range of 0.5 to 0.75 with an inner range of 0 to 0.5 gives 0.5 to 0.625.
        const FLOAT W = Outer.U1 - Outer.U0, H = Outer.V1 - Outer.V0;
        return { Outer.U0 + Inner.U0 * W, Outer.V0 + Inner.V0 * H, Outer.U0 + Inner.U1 * W, Outer.V0 + Inner.V1 * H };
    }

    const FCell WholeTexture = { 0.f, 0.f, 1.f, 1.f };

    // The vertex corners, in the order (uA, vB), (uB, vB), (uB, vA), (uA, vA).
    FLOAT CornerU(const FCell& C, INT k) { return (k == 1 || k == 2) ? C.U1 : C.U0; }
    // This order must match the Corners table in WriteQuad: corner 0 lies at -A and +B and takes
    // U0 and V1.
    FLOAT CornerV(const FCell& C, INT k) { return k < 2 ? C.V1 : C.V0; }
}

// These are the facing modes for which FillVertexBuffer needs the motion since the last frame, so
// a mode added there that uses Motion must be added here too. With no old locations the motion is
// zero and those quads collapse.
UBOOL USpriteEmitter::UseOldLocation()
{
    return UseDirectionAs == 1 || UseDirectionAs == 2 || UseDirectionAs == 3 || UseDirectionAs == 5
           || UseDirectionAs == 6;
}

void USpriteEmitter::Initialize(INT NewMaxParticles)
{
    UParticleEmitter::Initialize(NewMaxParticles);
    // Normalized once here and then read by each fill, so a changed ProjectionNormal has no effect
    // until the next Initialize.
    RealProjectionNormal = Unit(ProjectionNormal);
}

void USpriteEmitter::PostEditChange()
{
    UParticleEmitter::PostEditChange();
    CleanUp();
    Initialize(MaxParticles);
}

INT USpriteEmitter::RenderParticles(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                                    FRenderInterface* RI)
{
    UParticleEmitter::RenderParticles(Actor, View, Lights, RI);
    if (!Texture)
        return 0;
    if (ActiveParticles <= 0)
        return RenderableParticles;
    if (RenderableParticles == 0 || !Owner)
        return 0;
    // Relative particles are stored in the owner's frame and need its transform to reach the
    // world; other locations are drawn as they stand. FillVertexBuffer makes the same choice when
    // it brings the view to the particles.
    RI->SetTransform(TT_LocalToWorld, CoordinateSystem == PTCS_Relative
                                          ? FRotationMatrix(Owner->Rotation) * FTranslationMatrix(Owner->Location)
                                          : FMatrix::Identity);

    SetUpParticleMaterial(View, BlendBetweenAnimationFrame && UsesBlendFormat());
    // These settings are global, so they are filled in again for each draw, after the general
    // set-up.
    FParticleMaterialSettings& M = GParticleMaterialSettings;
    M.GlowParticle = GlowParticle;
    M.IsSprite = UsesBlendFormat();
    M.GlowColor = GlowColor;

    RI->EnableLighting(0, 1, 0, nullptr, 0, FSphere(FVector(0.f, 0.f, 0.f), 0.f));
    // The device reads the stream when it draws, so the stream lives until then.
    const auto Draw = [&](FVertexStream& Stream) {
        const INT First = RI->SetDynamicStream(VS_FixedFunction, &Stream);
        RI->SetMaterial(SharedParticleMaterial(), nullptr, nullptr, nullptr);
        RI->DrawQuads(First, RenderableParticles);
    };
    // The blend format carries a second colour and a second set of texture coordinates for the
    // next animation frame.
    if (UsesBlendFormat())
    {
        FSpriteParticleVertexStream2 Stream(this, RenderableParticles, View);
        Draw(Stream);
    }
    else
    {
        FSpriteParticleVertexStream1 Stream(this, RenderableParticles, View);
        Draw(Stream);
    }
    return RenderableParticles;
}

// Dest must hold MaxQuads times four vertices of the chosen layout. Live particles are packed from
// the front, so a quad's place in the buffer is not its slot number.
INT USpriteEmitter::FillVertexBuffer(void* Dest, const FParticleView& InView, INT Format, INT MaxQuads)
{
    const INT Stride = Format == 2 ? (INT)sizeof(FSpriteParticleVertex2) : (INT)sizeof(FSpriteParticleVertex1);
    BYTE* Out = (BYTE*)Dest;
    INT Quads = 0;
    const FParticleTables& T = Tables;
    if (T.LocationTable && Owner)
    {
        // The view, in the particles' frame.
        FVector ViewOrigin = InView.ViewOrigin, X = InView.CameraXNorm, Y = InView.CameraYNorm, Z = InView.CameraZNorm;
        if (CoordinateSystem == PTCS_Relative)
        {
            const FCoords ToLocal = Owner->ToLocal();
            ViewOrigin = ViewOrigin.TransformPointBy(ToLocal);
            for (FVector* Axis : { &X, &Y, &Z })
            {
                *Axis = Axis->TransformVectorBy(ToLocal);
                // The axes are brought back to unit length in case the transform scales; one too
                // short to divide by is left alone.
                if (Axis->Size() >= 1e-8f)
                    *Axis = *Axis / Axis->Size();
            }
        }
        FVector N = RealProjectionNormal;
        // The skeletal actor's rotation takes precedence over the owner's when both could apply.
        if (UseSkeletalLocationAs == 2 && SkeletalMeshActor)
            N = FRotationMatrix(SkeletalMeshActor->Rotation).TransformNormal(N);
        else if (UseRotationFrom == 1)
            N = FRotationMatrix(Owner->Rotation).TransformNormal(N);

        // Modes whose axes do not depend on the particle.
        FVector FixedA(0.f, 0.f, 0.f), FixedB(0.f, 0.f, 0.f);
        switch (UseDirectionAs)
        {
            case 0: FixedA = X; FixedB = Y; break;
            case 4:
                // The quad lies flat across N. The helper axis changes when N is close to
                // vertical, where a cross product with Z would be almost zero: N = (0, 0, 1) gives
                // A = (0, 1, 0) and B = (-1, 0, 0).
                FixedA = Unit(Abs(N.Z) < 0.99f ? N ^ FVector(0.f, 0.f, 1.f) : N ^ FVector(1.f, 0.f, 0.f));
                FixedB = Unit(N ^ FixedA);
                break;
            case 7: FixedA = Unit(N ^ Z); FixedB = N; break;
            case 8: FixedA = Unit(N ^ Z); FixedB = (N + Unit(Z ^ FixedA)) * 0.5f; break;
            case 9: FixedA = Unit(N ^ Y); FixedB = N; break;
            case 10: FixedA = Unit(N ^ X); FixedB = N; break;
            default: break;
        }

        const INT Limit = Min(ActiveParticles, TablesSize);
        for (INT i = 0; i < Limit && Quads < MaxQuads; i++)
        {
            if (!(T.FlagsTable[i] & PFLAG_Alive))
                continue;
            const FVector& Location = T.LocationTable[i];
            FVector A = FixedA, B = FixedB;
            const FVector Motion = T.OldLocationTable ? Location - T.OldLocationTable[i] : FVector(0.f, 0.f, 0.f);
            const FVector E = Location - ViewOrigin;
            switch (UseDirectionAs)
            {
                // B follows the motion and A is square to both the motion and the line of sight,
                // so the quad turns about its path to face the viewer. Mode 2 swaps the two roles.
                case 1: B = Unit(Motion); A = Unit(B ^ E); break;
                case 2: A = Unit(Motion); B = Unit(A ^ E); break;
                case 3:
                {
                    const FVector D = Unit(Motion);
                    // H is an axis that cannot be parallel to D, as a unit vector has some
                    // component above 0.57. For motion along X this gives B = (0, 0, 1) and A =
                    // (0, -1, 0), a quad standing across the path.
                    const FVector H = Abs(D.X) > 0.57f ? FVector(0.f, 1.f, 0.f)
                                      : Abs(D.Y) > 0.57f ? FVector(0.f, 0.f, 1.f) : FVector(1.f, 0.f, 0.f);
                    B = Unit(D ^ H);
                    A = Unit(D ^ B);
                    break;
                }
                // A is square to the motion and to N and is not normalized, so the quad narrows as
                // the motion turns towards N.
                case 5: B = Unit(Motion); A = B ^ N; break;
                case 6: A = Unit(Motion); B = A ^ N; break;
                default: break;
            }
            if (SpinParticles && T.SpinTable)
            {
                const FSpinInfo& Spin = T.SpinTable[i];
                const FLOAT Age = T.TimeTable[i];
                // Spin rates are in rotation units per second, 65536 to a turn. A rate of 16384
                // reaches 16384, a quarter turn, after one second; a rate of -16384 reaches 49151,
                // about the same turn the other way.
                const INT Angle = Spin.SpinsPerSecond.X < 0.f
                                      ? 65535 - (appTrunc(Age * Abs(Spin.SpinsPerSecond.X) + Spin.StartSpin.X) & 0xFFFF)
                                      : appTrunc(Age * Spin.SpinsPerSecond.X + Spin.StartSpin.X) & 0xFFFF;
                FLOAT S, C;
                SpinSinCos(Angle, S, C);
                // Both new axes need the old A and B, so neither is assigned until both are worked
                // out.
                const FVector A2 = A * C + B * S, B2 = B * C - A * S;
                A = A2;
                B = B2;
            }
            FColor Color = T.ColorTable[i];
            if (NearFadeDist > 0.f)
            {
                // The fade follows depth along the view axis, not distance. With NearFadeDist 100,
                // a particle 25 deep keeps a quarter of its strength, and one behind the viewer
                // keeps none.
                const FLOAT Fade = Clamp(((Location - ViewOrigin) | Z) / NearFadeDist, 0.f, 1.f);
                // These draw styles fade through alpha; the others scale the colour towards black
                // and keep alpha.
                if (DrawStyle == 1 || DrawStyle == 2 || DrawStyle == 4)
                    Color.A = (BYTE)appTrunc(Color.A * Fade);
                else
                    Color = FColor((BYTE)appTrunc(Color.R * Fade), (BYTE)appTrunc(Color.G * Fade),
                                   (BYTE)appTrunc(Color.B * Fade), Color.A);
            }
            WriteQuad(Out + Quads * 4 * Stride, i, Format, Location, A, B, Color);
            Quads++;
        }
    }
    // A stream sized for more quads than are alive gets empty quads, never stale bytes.
    if (Quads < MaxQuads)
        appMemset(Out + Quads * 4 * Stride, 0, (INT)((size_t)(MaxQuads - Quads) * 4 * Stride));
    return 0;
}

void USpriteEmitter::WriteQuad(BYTE* Out, INT i, INT Format, const FVector& Location, const FVector& A,
                               const FVector& B, FColor Color)
{
    static const FLOAT Corners[4][2] = { { -1.f, 1.f }, { 1.f, 1.f }, { 1.f, -1.f }, { -1.f, -1.f } };
    const FVector& Size = Tables.SizeTable[i];
    FCell Cell = WholeTexture, NextCell = WholeTexture;
    FColor Color2(0, 0, 0, 255);
    const UBOOL bTextureGrid = TextureUSubdivisions != 0 && TextureVSubdivisions != 0 && UseRandomSubdivision
                               && Tables.SubdivisionTable;
    if (UsesBlendFormat())
    {
        const INT Cells = AnimationUSubdivisions * AnimationVSubdivisions;
        // A zero lifetime counts as the start of life, which avoids the division.
        const FLOAT Life = Clamp(Tables.MaxLifetimeTable[i] != 0.f ? Tables.TimeTable[i] / Tables.MaxLifetimeTable[i]
                                                                  : 0.f, 0.f, 1.f);
        INT Frame, Next;
        FLOAT Blend;
        AnimationFrame(i, Life, Cells, Frame, Next, Blend);
        // No clamping is asked for because AnimationFrame already keeps both frames within the
        // grid.
        Cell = GridCell(Frame, AnimationUSubdivisions, AnimationVSubdivisions, 0);
        if (BlendBetweenAnimationFrame)
        {
            NextCell = GridCell(Next, AnimationUSubdivisions, AnimationVSubdivisions, 0);
            // The blend travels in the alpha of the second colour: 0.25 becomes 63. Without
            // blending that alpha stays at 255.
            Color2 = FColor(0, 0, 0, (BYTE)appTrunc(255.f * Blend));
        }
        if (bTextureGrid)
        {
            // The random sub-image is the outer cell and the animation plays inside it, so both
            // grids can be used together.
            const FCell Outer = GridCell(Tables.SubdivisionTable[i], TextureUSubdivisions, TextureVSubdivisions, 1);
            Cell = Inside(Outer, Cell);
            if (BlendBetweenAnimationFrame)
                NextCell = Inside(Outer, NextCell);
        }
    }
    else if (bTextureGrid)
        Cell = GridCell(Tables.SubdivisionTable[i], TextureUSubdivisions, TextureVSubdivisions, 1);

    for (INT k = 0; k < 4; k++)
    {
        // Corners sit at plus and minus one size, so Size.X of 10 makes a quad 20 wide. CenterU of
        // 1 moves it to run from 0 to 20 along A, and spin then turns it about that edge.
        const FLOAT a = CenterU + Corners[k][0], b = CenterV + Corners[k][1];
        const FVector Position = Location + A * (a * Size.X) + B * (b * Size.Y);
        if (Format == 2)
        {
            FSpriteParticleVertex2& V = ((FSpriteParticleVertex2*)Out)[k];
            V.Position = Position;
            V.Color2 = Color2;
            V.Color = Color;
            V.U = CornerU(Cell, k);
            V.V = CornerV(Cell, k);
            V.U2 = CornerU(NextCell, k);
            V.V2 = CornerV(NextCell, k);
        }
        else
        {
            FSpriteParticleVertex1& V = ((FSpriteParticleVertex1*)Out)[k];
            V.Position = Position;
            V.Color = Color;
            V.U = CornerU(Cell, k);
            V.V = CornerV(Cell, k);
        }
    }
}

// The frame of slot i at life fraction Life, the next frame and the blend between them.
void USpriteEmitter::AnimationFrame(INT i, FLOAT Life, INT Cells, INT& Frame, INT& Next, FLOAT& Blend) const
{
    // Either bound being non-zero selects a range whose end is exclusive: 4 to 8 plays frames 4,
    // 5, 6 and 7.
    const UBOOL bRange = AnimationStart != 0 || AnimationEnd != 0;
    const INT Count = bRange ? Max(AnimationEnd - AnimationStart, 1) : Cells;
    const INT End = bRange ? AnimationEnd : Cells;
    // When holding, a frame past the end stays on the last one; otherwise it wraps.
    const UBOOL bHold = AnimationRepeat <= 1.f || UseAnimationScale;
    const FLOAT Progress = Life * AnimationRepeat;
    auto Wrap = [&](INT F)
    {
        if (F < End)
            return F;
        if (bHold)
            return End - 1;
        // With a range of 4 to 8, frame 9 wraps to 5. The test on Count prevents an endless loop
        // when there are no cells.
        while (F >= End && Count > 0)
            F -= Count;
        return F;
    };
    if (UseAnimationScale)
    {
        // The first key at or above the progress names the frame, so keys must ascend; past the
        // last key the final cell is used. With keys 0.2, 0.5 and 1 and progress 0.35, frame 1 is
        // chosen and the blend is 0.5.
        INT Found = Cells - 1;
        for (INT k = 0; k < AnimationScale.Num(); k++)
            if (AnimationScale(k) >= Progress)
            {
                Found = k;
                break;
            }
        Frame = Wrap(Clamp(Found, 0, Cells - 1));
        const FLOAT Prev = Frame > 0 && Frame - 1 < AnimationScale.Num() ? AnimationScale(Frame - 1) : 0.f;
        const FLOAT Key = Frame < AnimationScale.Num() ? AnimationScale(Frame) : Prev;
        // Equal neighbouring keys give no blend, which avoids dividing by zero.
        Blend = Frame < AnimationScale.Num() && Key != Prev ? (Progress - Prev) / (Key - Prev) : 0.f;
    }
    else
    {
        // The whole part picks the frame and the fraction is the blend: 0.4 of a life over four
        // frames gives 1.6, the second frame blended 0.6 into the next. The offset shifts each
        // slot by its own amount.
        FLOAT F = Progress * Count;
        if (Tables.AnimOffsetTable)
            F += Tables.AnimOffsetTable[i];
        Frame = Wrap(appTrunc(F) + AnimationStart);
        Blend = F - appTrunc(F);
    }
    // When holding, the last frame is its own successor, so the blend has no visible effect there.
    Next = Frame + 1 < End ? Frame + 1 : bHold ? End - 1 : 0;
    // Frames index the grid: never outside it.
    Frame = Clamp(Frame, 0, Max(Cells - 1, 0));
    Next = Clamp(Next, 0, Max(Cells - 1, 0));
}
