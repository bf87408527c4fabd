/*=============================================================================
    gx_raster.cpp: transform, lighting and texture-coordinate generation of
    the vertices, clipping, primitive set-up and the fill into the EFB.

    Projected depth runs from -1 at the near plane to 0 at the far plane
    (the matrix library's projections), and the viewport maps it to its
    near..far fraction of the 24-bit depth range. Front faces wind
    clockwise on the screen. Lines are quads LineWidth sixths of a pixel
    wide; points are one pixel.
=============================================================================*/
#include "gx/gx_raster.h"
#include "gx/gx_pixel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gxrast
{
namespace
{
    inline float Dot3(const float* A, const float* B) { return A[0] * B[0] + A[1] * B[1] + A[2] * B[2]; }

    void Normalize3(float* V)
    {
        const float Len = std::sqrt(Dot3(V, V));
        if (Len > 0.f)
            for (int i = 0; i < 3; i++)
                V[i] /= Len;
    }

    // M (3 x 4) times (X, Y, Z, W).
    void MulMtx(const Mtx M, const float* In, float W, float* Out)
    {
        for (int Row = 0; Row < 3; Row++)
            Out[Row] = M[Row][0] * In[0] + M[Row][1] * In[1] + M[Row][2] * In[2] + M[Row][3] * W;
    }

    // The slot of a matrix id counted in rows of three from First; -1 for none.
    int Slot(uint32_t Id, uint32_t First, int Count)
    {
        if (Id < First || (Id - First) % 3 != 0 || (int)((Id - First) / 3) >= Count)
            return -1;
        return (int)((Id - First) / 3);
    }

    /*-------------------------------------------------------------------------
        Lighting.
    -------------------------------------------------------------------------*/

    // The angle attenuation a spot function gives, as the console derives it from the cut-off.
    void SpotAngles(const GXLightObj& L, float& A0, float& A1, float& A2)
    {
        A0 = 1.f; A1 = 0.f; A2 = 0.f;
        if (L.SpotCutoff <= 0.f || L.SpotCutoff > 90.f)
            return;
        const float Cr = std::cos(L.SpotCutoff * 3.14159265f / 180.f);
        const float D = (1.f - Cr) * (1.f - Cr);
        switch (L.SpotFn)
        {
        case GX_SP_FLAT:  A0 = -1000.f * Cr; A1 = 1000.f; break;
        case GX_SP_COS:   A0 = -Cr / (1.f - Cr); A1 = 1.f / (1.f - Cr); break;
        case GX_SP_COS2:  A0 = 0.f; A1 = -Cr / (1.f - Cr); A2 = 1.f / (1.f - Cr); break;
        case GX_SP_SHARP: A0 = Cr * (Cr - 2.f) / D; A1 = 2.f / D; A2 = -1.f / D; break;
        case GX_SP_RING1: A0 = -4.f * Cr / D; A1 = 4.f * (1.f + Cr) / D; A2 = -4.f / D; break;
        case GX_SP_RING2: A0 = 1.f - 2.f * Cr * Cr / D; A1 = 4.f * Cr / D; A2 = -2.f / D; break;
        default: break;
        }
    }

    // How much of light L reaches a point at Eye with normal N.
    float LightTerm(const GXLightObj& L, const GXTestChanCtrl& C, const float* Eye, const float* N)
    {
        float ToLight[3] = { L.Pos[0] - Eye[0], L.Pos[1] - Eye[1], L.Pos[2] - Eye[2] };
        const float Dist = std::sqrt(Dot3(ToLight, ToLight));
        if (Dist > 0.f)
            for (float& V : ToLight)
                V /= Dist;
        const float NL = Dot3(N, ToLight);
        const float Diffuse = C.DiffuseFn == GX_DF_NONE ? 1.f : C.DiffuseFn == GX_DF_SIGN ? NL : std::max(NL, 0.f);
        if (C.AttnFn == GX_AF_NONE)
            return Diffuse;
        float A0 = L.A0, A1 = L.A1, A2 = L.A2;
        if (L.bSpotAngles)
            SpotAngles(L, A0, A1, A2);
        float Dir[3] = { L.Dir[0], L.Dir[1], L.Dir[2] };
        Normalize3(Dir);
        float Cos, Along;
        if (C.AttnFn == GX_AF_SPEC)
        {
            // The direction is the half-angle vector; no light from behind the surface.
            Cos = NL > 0.f ? std::max(Dot3(N, Dir), 0.f) : 0.f;
            Along = Cos;
        }
        else
        {
            Cos = -Dot3(ToLight, Dir);
            Along = Dist;
        }
        const float Angle = std::max(A0 + A1 * Cos + A2 * Cos * Cos, 0.f);
        const float Distance = L.K0 + L.K1 * Along + L.K2 * Along * Along;
        return Diffuse * (Distance > 0.f ? Angle / Distance : Angle);
    }

    inline float Channel(const GXColor& C, int i) { return (float)(&C.r)[i]; }

    // One half (colour or alpha: components First..Last) of colour channel Chan.
    void LightHalf(const GXTestState& S, int Chan, int Half, const float* Eye, const float* N,
                   const FVertex& In, float* Out)
    {
        const GXTestChanCtrl& C = S.Chans[Chan * 2 + Half];
        const int First = Half ? 3 : 0, Last = Half ? 3 : 2;
        const GXColor& Mat = C.MatSrc == GX_SRC_VTX ? In.Clr[Chan] : S.MatColors[Chan];
        if (!C.bLighting)
        {
            for (int i = First; i <= Last; i++)
                Out[i] = Channel(Mat, i);
            return;
        }
        const GXColor& Amb = C.AmbSrc == GX_SRC_VTX ? In.Clr[Chan] : S.AmbColors[Chan];
        float Sum[4];
        for (int i = First; i <= Last; i++)
            Sum[i] = Channel(Amb, i) / 255.f;
        for (int Light = 0; Light < 8; Light++)
        {
            if (!(C.LightMask & (1u << Light)))
                continue;
            const float Term = LightTerm(S.Lights[Light], C, Eye, N);
            for (int i = First; i <= Last; i++)
                Sum[i] += Term * Channel(S.Lights[Light].Color, i) / 255.f;
        }
        for (int i = First; i <= Last; i++)
            Out[i] = Channel(Mat, i) * std::clamp(Sum[i], 0.f, 1.f);
    }

    /*-------------------------------------------------------------------------
        Texture-coordinate generation.
    -------------------------------------------------------------------------*/

    const float* MatrixOf(const GXTestState& S, uint32_t Id)
    {
        int i = Slot(Id, GX_TEXMTX0, 10);
        if (i >= 0)
            return &S.TexMtx[i][0][0];
        i = Slot(Id, GX_PNMTX0, 10);
        return i >= 0 ? &S.PosMtx[i][0][0] : nullptr;       // null: identity
    }

    void Generate(const GXTestState& S, int Gen, const FVertex& In, const float* Colour0, float* Out)
    {
        const GXTestTexGen& G = S.TexGens[Gen];
        float Src[4] = { 0.f, 0.f, 1.f, 1.f };
        if (G.Src == GX_TG_POS)
            std::memcpy(Src, In.Pos, sizeof(float) * 3);
        else if (G.Src == GX_TG_NRM)
            std::memcpy(Src, In.Nrm, sizeof(float) * 3);
        else if (G.Src >= GX_TG_TEX0 && G.Src <= GX_TG_TEX7)
            std::memcpy(Src, In.Tex[G.Src - GX_TG_TEX0], sizeof(float) * 2);
        if (G.Func == GX_TG_SRTG)
        {
            Out[0] = Colour0[0] / 255.f;
            Out[1] = Colour0[1] / 255.f;
            Out[2] = 1.f;
            return;
        }
        if (G.Func != GX_TG_MTX2x4 && G.Func != GX_TG_MTX3x4)
        {
            // Bump generators pass their source coordinate on.
            Out[0] = Src[0]; Out[1] = Src[1]; Out[2] = 1.f;
            return;
        }
        const float* const M = MatrixOf(S, G.Mtx);
        if (!M)
        {
            Out[0] = Src[0]; Out[1] = Src[1]; Out[2] = G.Func == GX_TG_MTX3x4 ? Src[2] : 1.f;
        }
        else
        {
            const int Rows = G.Func == GX_TG_MTX3x4 ? 3 : 2;
            for (int Row = 0; Row < Rows; Row++)
                Out[Row] = M[Row * 4] * Src[0] + M[Row * 4 + 1] * Src[1] + M[Row * 4 + 2] * Src[2] + M[Row * 4 + 3] * Src[3];
            if (Rows == 2)
                Out[2] = 1.f;
        }
        const int Post = Slot(G.PostMtx, GX_PTTEXMTX0, 20);
        if (Post < 0)
            return;
        if (G.bNormalize)
            Normalize3(Out);
        float Moved[3];
        MulMtx(S.PostTexMtx[Post], Out, 1.f, Moved);
        std::memcpy(Out, Moved, sizeof(Moved));
    }

    /*-------------------------------------------------------------------------
        Vertices.
    -------------------------------------------------------------------------*/

    void Transform(const FDrawSetup& D, const FVertex& In, FClipVertex& Out)
    {
        const GXTestState& S = *D.State;
        float Eye[3], N[3];
        MulMtx(D.PosMtx, In.Pos, 1.f, Eye);
        for (int Row = 0; Row < 4; Row++)
            Out.P[Row] = D.Proj[Row][0] * Eye[0] + D.Proj[Row][1] * Eye[1] + D.Proj[Row][2] * Eye[2] + D.Proj[Row][3];
        for (int Row = 0; Row < 3; Row++)
            N[Row] = D.NrmMtx[Row][0] * In.Nrm[0] + D.NrmMtx[Row][1] * In.Nrm[1] + D.NrmMtx[Row][2] * In.Nrm[2];
        Normalize3(N);
        float* const Colours = Out.V + VARY_COLOR0;
        std::fill(Colours, Colours + 8, 0.f);
        for (int Chan = 0; Chan < D.NumChans; Chan++)
        {
            LightHalf(S, Chan, 0, Eye, N, In, Colours + 4 * Chan);
            LightHalf(S, Chan, 1, Eye, N, In, Colours + 4 * Chan);
        }
        for (int Gen = 0; Gen < D.NumTexGens; Gen++)
            Generate(S, Gen, In, Colours, Out.V + VARY_TEX + 3 * Gen);
    }

    /*-------------------------------------------------------------------------
        Clipping: the near and far planes, and a guard band far outside the
        screen so that the fill's numbers stay small.
    -------------------------------------------------------------------------*/

    enum { MAX_POLY = 12 };
    constexpr float GUARD = 8.f;

    // Distance of V inside plane Plane (negative outside).
    inline float Inside(const FClipVertex& V, int Plane)
    {
        switch (Plane)
        {
        // near: depth -1, within the clipper's precision (an orthographic
        // projection from near 1 puts z = 0 a rounding step past it)
        case 0:  return V.P[2] + V.P[3] * (1.f + 1e-6f);
        case 1:  return -V.P[2];                    // far: depth 0
        case 2:  return GUARD * V.P[3] - V.P[0];
        case 3:  return GUARD * V.P[3] + V.P[0];
        case 4:  return GUARD * V.P[3] - V.P[1];
        default: return GUARD * V.P[3] + V.P[1];
        }
    }

    void Lerp(const FClipVertex& A, const FClipVertex& B, float T, int NumVary, FClipVertex& Out)
    {
        for (int i = 0; i < 4; i++)
            Out.P[i] = A.P[i] + (B.P[i] - A.P[i]) * T;
        for (int i = 0; i < NumVary; i++)
            Out.V[i] = A.V[i] + (B.V[i] - A.V[i]) * T;
    }

    // Clips the polygon In (Count corners) against every plane; returns the corners left.
    int ClipPolygon(FClipVertex* In, int Count, FClipVertex* Scratch, int NumVary)
    {
        FClipVertex* Src = In;
        FClipVertex* Dst = Scratch;
        for (int Plane = 0; Plane < 6 && Count > 0; Plane++)
        {
            int Out = 0;
            for (int i = 0; i < Count; i++)
            {
                const FClipVertex& A = Src[i];
                const FClipVertex& B = Src[(i + 1) % Count];
                const float DA = Inside(A, Plane), DB = Inside(B, Plane);
                if (DA >= 0.f)
                    Dst[Out++] = A;
                if ((DA >= 0.f) != (DB >= 0.f) && Out < MAX_POLY)
                    Lerp(A, B, DA / (DA - DB), NumVary, Dst[Out++]);
                if (Out >= MAX_POLY)
                    break;
            }
            Count = Out;
            std::swap(Src, Dst);
        }
        if (Src != In)
            std::copy(Src, Src + Count, In);
        return Count;
    }

    void ToScreen(const FDrawSetup& D, const FClipVertex& C, FScreenVertex& S)
    {
        const float W = C.P[3] > 1e-20f ? C.P[3] : 1e-20f;
        S.IW = 1.f / W;
        S.X = D.VpX + D.VpW * 0.5f * (1.f + C.P[0] * S.IW);
        S.Y = D.VpY + D.VpH * 0.5f * (1.f - C.P[1] * S.IW);
        const float Ndc = std::clamp(C.P[2] * S.IW, -1.f, 0.f);
        S.Z = std::clamp(D.VpN + (D.VpF - D.VpN) * (1.f + Ndc), 0.f, 1.f);
        for (int i = 0; i < D.NumVary; i++)
            S.V[i] = C.V[i] * S.IW;
    }

    // Clockwise on the screen (y down) is positive.
    inline float Area(const FScreenVertex& A, const FScreenVertex& B, const FScreenVertex& C)
    {
        return (B.X - A.X) * (C.Y - A.Y) - (C.X - A.X) * (B.Y - A.Y);
    }

    bool Culled(uint32_t Mode, float Area)
    {
        switch (Mode)
        {
        case GX_CULL_ALL:   return true;
        case GX_CULL_FRONT: return Area > 0.f;
        case GX_CULL_BACK:  return Area < 0.f;
        default:            return false;
        }
    }

    // Whether V lies inside every plane, where clipping keeps it as it is.
    bool InsideAll(const FClipVertex& V)
    {
        for (int Plane = 0; Plane < 6; Plane++)
            if (!(Inside(V, Plane) >= 0.f))
                return false;
        return true;
    }

    // A draw's vertices moved to clip space, and to the screen where inside
    // every plane: the first Count of the room, which only grows (a draw of
    // fewer vertices leaves the rest as it was rather than filled anew later).
    void TransformAll(const FDrawSetup& D, const FVertex* Vertices, size_t Count, FTransformed& T)
    {
        if (T.Clip.size() < Count)
        {
            T.Clip.resize(Count);
            T.Screen.resize(Count);
            T.bInside.resize(Count);
        }
        for (size_t i = 0; i < Count; i++)
        {
            Transform(D, Vertices[i], T.Clip[i]);
            T.bInside[i] = InsideAll(T.Clip[i]);
            if (T.bInside[i])
                ToScreen(D, T.Clip[i], T.Screen[i]);
        }
    }

    // A screen triangle filled at once, or, for bands to fill, set up into
    // the room they share (Store) when it covers a pixel of the draw's rows.
    void Put(const FDrawSetup& D, FTransformed* Store, const FScreenVertex& A, const FScreenVertex& B,
             const FScreenVertex& C)
    {
        if (!Store)
        {
            FillTriangle(D, A, B, C);
            return;
        }
        const size_t Made = Store->Rows.size();
        if (Made == Store->Triangles.size())
            Store->Triangles.resize(std::max<size_t>(8, 2 * Made));
        FTriangle& T = Store->Triangles[Made];
        if (SetUpTriangle(D, A, B, C, T))
            Store->Rows.push_back((uint32_t)T.MinY << 16 | (uint32_t)T.MaxY);
    }

    void Triangle(const FDrawSetup& D, FTransformed* Store, const FClipVertex& A, const FClipVertex& B,
                  const FClipVertex& C)
    {
        FClipVertex Poly[MAX_POLY], Scratch[MAX_POLY];
        Poly[0] = A; Poly[1] = B; Poly[2] = C;
        const int Count = ClipPolygon(Poly, 3, Scratch, D.NumVary);
        if (Count < 3)
            return;
        FScreenVertex Screen[MAX_POLY];
        for (int i = 0; i < Count; i++)
            ToScreen(D, Poly[i], Screen[i]);
        // Clipping keeps the winding: the whole polygon faces one way.
        float Total = 0.f;
        for (int i = 1; i + 1 < Count; i++)
            Total += Area(Screen[0], Screen[i], Screen[i + 1]);
        if (Total == 0.f || Culled(D.State->CullMode, Total))
            return;
        for (int i = 1; i + 1 < Count; i++)
            Put(D, Store, Screen[0], Screen[i], Screen[i + 1]);
    }

    // A screen-space quad of the segment A-B, HalfWidth pixels to each side.
    void Line(const FDrawSetup& D, FTransformed* Store, const FClipVertex& A, const FClipVertex& B)
    {
        FClipVertex Seg[2] = { A, B };
        for (int Plane = 0; Plane < 2; Plane++)
        {
            const float DA = Inside(Seg[0], Plane), DB = Inside(Seg[1], Plane);
            if (DA < 0.f && DB < 0.f)
                return;
            FClipVertex Cut;
            if (DA < 0.f || DB < 0.f)
            {
                Lerp(Seg[0], Seg[1], DA / (DA - DB), D.NumVary, Cut);
                Seg[DA < 0.f ? 0 : 1] = Cut;
            }
        }
        FScreenVertex P[2];
        ToScreen(D, Seg[0], P[0]);
        ToScreen(D, Seg[1], P[1]);
        float DX = P[1].X - P[0].X, DY = P[1].Y - P[0].Y;
        const float Len = std::sqrt(DX * DX + DY * DY);
        if (Len <= 0.f)
            return;
        const float Half = std::max(D.State->LineWidth / 6.f, 1.f) * 0.5f;
        DX = DX / Len * Half;
        DY = DY / Len * Half;
        FScreenVertex Q[4] = { P[0], P[0], P[1], P[1] };
        Q[0].X -= DY; Q[0].Y += DX;
        Q[1].X += DY; Q[1].Y -= DX;
        Q[2].X += DY; Q[2].Y -= DX;
        Q[3].X -= DY; Q[3].Y += DX;
        Put(D, Store, Q[0], Q[1], Q[2]);
        Put(D, Store, Q[0], Q[2], Q[3]);
    }

    void Point(const FDrawSetup& D, FTransformed* Store, const FClipVertex& A)
    {
        if (Inside(A, 0) < 0.f || Inside(A, 1) < 0.f)
            return;
        FScreenVertex P;
        ToScreen(D, A, P);
        const float X = std::floor(P.X), Y = std::floor(P.Y);
        FScreenVertex Q[4] = { P, P, P, P };
        Q[0].X = X;       Q[0].Y = Y;
        Q[1].X = X + 1.f; Q[1].Y = Y;
        Q[2].X = X + 1.f; Q[2].Y = Y + 1.f;
        Q[3].X = X;       Q[3].Y = Y + 1.f;
        Put(D, Store, Q[0], Q[1], Q[2]);
        Put(D, Store, Q[0], Q[2], Q[3]);
    }

    void Setup(FDrawSetup& D, const GXTestState& S, int Top, int Bottom)
    {
        D.State = &S;
        const int PosSlot = std::max(Slot(S.CurrentMtx, GX_PNMTX0, 10), 0);
        std::memcpy(D.PosMtx, S.PosMtx[PosSlot], sizeof(Mtx));
        std::memcpy(D.NrmMtx, S.NrmMtx[PosSlot], sizeof(Mtx));
        std::memcpy(D.Proj, S.Projection, sizeof(Mtx44));
        D.VpX = S.Viewport[0]; D.VpY = S.Viewport[1]; D.VpW = S.Viewport[2]; D.VpH = S.Viewport[3];
        D.VpN = S.Viewport[4]; D.VpF = S.Viewport[5];
        D.NumChans = std::min<int>(S.NumChans, 2);
        D.NumTexGens = std::min<int>(S.NumTexGens, GX_MAX_TEXCOORD);
        D.NumVary = VARY_TEX + 3 * D.NumTexGens;
        SetupPixels(D, S, Top, Bottom);
    }
}

namespace
{
    // The primitives of a draw's moved vertices T, each screen triangle put
    // as Put puts it.
    void Primitives(const FDrawSetup& D, uint32_t Primitive, const FTransformed& T, size_t Count, FTransformed* Store)
    {
        const FClipVertex* const V = T.Clip.data();
        // A triangle of vertices inside every plane is drawn from their places on the screen.
        const auto Tri = [&](size_t A, size_t B, size_t C) {
            if (!T.bInside[A] || !T.bInside[B] || !T.bInside[C])
            {
                Triangle(D, Store, V[A], V[B], V[C]);
                return;
            }
            const FScreenVertex& SA = T.Screen[A];
            const FScreenVertex& SB = T.Screen[B];
            const FScreenVertex& SC = T.Screen[C];
            const float Total = Area(SA, SB, SC);
            if (Total == 0.f || Culled(D.State->CullMode, Total))
                return;
            Put(D, Store, SA, SB, SC);
        };
        switch (Primitive)
        {
        case GX_QUADS:
            for (size_t i = 0; i + 3 < Count; i += 4)
            {
                Tri(i, i + 1, i + 2);
                Tri(i, i + 2, i + 3);
            }
            break;
        case GX_TRIANGLES:
            for (size_t i = 0; i + 2 < Count; i += 3)
                Tri(i, i + 1, i + 2);
            break;
        case GX_TRIANGLESTRIP:
            // Every other triangle of a strip turns round: keep them all wound alike.
            for (size_t i = 0; i + 2 < Count; i++)
                if (i & 1)
                    Tri(i + 1, i, i + 2);
                else
                    Tri(i, i + 1, i + 2);
            break;
        case GX_TRIANGLEFAN:
            for (size_t i = 1; i + 1 < Count; i++)
                Tri(0, i, i + 1);
            break;
        case GX_LINES:
            for (size_t i = 0; i + 1 < Count; i += 2)
                Line(D, Store, V[i], V[i + 1]);
            break;
        case GX_LINESTRIP:
            for (size_t i = 0; i + 1 < Count; i++)
                Line(D, Store, V[i], V[i + 1]);
            break;
        case GX_POINTS:
            for (size_t i = 0; i < Count; i++)
                Point(D, Store, V[i]);
            break;
        default:
            break;
        }
    }

    // The state the thread's set-up was last made from, while the calls go
    // on drawing with that same object; forgotten at the first call with another.
    thread_local const GXTestState* GSetFor = nullptr;

    // The thread's set-up of the draw's state and rows; null when the draw
    // changes nothing. bSameState: see DrawPrimitive.
    const FDrawSetup* SetupFor(const GXTestState& S, int Top, int Bottom, bool bSameState)
    {
        static thread_local FDrawSetup D;
        static thread_local int SetRows[2];
        const GXTestState*& SetFor = GSetFor;
        if (!bSameState)
            SetFor = nullptr;
        if (SetFor != &S || SetRows[0] != Top || SetRows[1] != Bottom)
        {
            Setup(D, S, Top, Bottom);
            SetFor = &S;
            SetRows[0] = Top;
            SetRows[1] = Bottom;
        }
        return D.bNothingDrawn ? nullptr : &D;
    }

    // Sets the draw up, moves its vertices and sets up its triangles into
    // Shared, once; Before is the room of the draw before when that has the
    // same state, whose set-up then serves when made for the same rows.
    void Share(const GXTestState& S, uint32_t Primitive, const FVertex* Vertices, size_t Count, int Top, int Bottom,
               FTransformed& Shared, const FTransformed* Before)
    {
        if (Shared.bDone.load(std::memory_order_acquire))
            return;
        std::lock_guard<std::mutex> Guard(Shared.Lock);
        if (Shared.bDone.load(std::memory_order_relaxed))
            return;
        if (Before && Before->bDone.load(std::memory_order_acquire) && Before->Top == Top && Before->Bottom == Bottom)
            Shared.Setup = Before->Setup;
        else
        {
            Setup(Shared.Own, S, Top, Bottom);
            Shared.Setup = &Shared.Own;
        }
        Shared.Top = Top;
        Shared.Bottom = Bottom;
        Shared.Rows.clear();
        if (!Shared.Setup->bNothingDrawn)
        {
            TransformAll(*Shared.Setup, Vertices, Count, Shared);
            Primitives(*Shared.Setup, Primitive, Shared, Count, &Shared);
        }
        Shared.bDone.store(true, std::memory_order_release);
    }
}

void DrawPrimitive(const GXTestState& S, uint32_t Primitive, const FVertex* Vertices, size_t Count, int Top,
                   int Bottom, const FBandRows& Band, FTransformed* Shared, bool bSameState, const FTransformed* Before)
{
    SetBand(Band);
    if (!Shared && !bSameState)
        GSetFor = nullptr;
    if (!Count || Count > 0xFFFF)
        return;
    if (!Shared)
    {
        const FDrawSetup* const D = SetupFor(S, Top, Bottom, bSameState);
        if (!D)
            return;
        static thread_local FTransformed Own;
        TransformAll(*D, Vertices, Count, Own);
        Primitives(*D, Primitive, Own, Count, nullptr);
        return;
    }
    Share(S, Primitive, Vertices, Count, Top, Bottom, *Shared, bSameState ? Before : nullptr);
    // The band fills the triangles reaching its rows.
    const FDrawSetup& D = *Shared->Setup;
    const FTriangle* const Triangles = Shared->Triangles.data();
    const uint32_t* const Rows = Shared->Rows.data();
    for (size_t t = 0, Made = Shared->Rows.size(); t < Made; t++)
        if (ReachesBand((int)(Rows[t] >> 16), (int)(Rows[t] & 0xFFFF)))
            FillSetUp(D, Triangles[t]);
}

void PrepareDraw(const GXTestState& S, uint32_t Primitive, const FVertex* Vertices, size_t Count, int Top, int Bottom,
                 FTransformed& Shared, const FTransformed* Before)
{
    if (Count && Count <= 0xFFFF)
        Share(S, Primitive, Vertices, Count, Top, Bottom, Shared, Before);
}
}
