// The GPU stand-in's benchmark scene, 640 x 448: a textured background, a
// perspective grid of lit, textured, depth-tested triangles and 200 blended
// sprites, over a texture the caller gives. Shared by the benchmark and the
// test that holds the fast fill to the reference fill over it.
#pragma once

#include "gx/gx.h"

#include <algorithm>

namespace GxFrameScene
{
    // Fills a 640 x 448 frame with drawing commands that all work through the global GX state.
    // CommonState comes first: it loads the caller's texture on map 0 and fixes the vertex layout
    // that Vertex writes. Scene and StagedScene then switch between PixelSpace and a perspective
    // projection as they draw, and lean on state they do not set, such as the depth mode in Scene.
    // StagedScene leaves six stages, depth testing off and a 6-bit pixel format behind; of these,
    // CommonState sets only the stage count again.
    inline void CommonState(GXTexObj& Tex)
    {
        GXSetViewport(0, 0, 640, 448, 0, 1);
        GXSetScissor(0, 0, 640, 448);
        GXSetDispCopySrc(0, 0, 640, 448);
        GXLoadTexObj(&Tex, GX_TEXMAP0);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetNumChans(1);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetCullMode(GX_CULL_NONE);
    }

    // The four calls must follow the attribute order and formats set in CommonState, because the
    // vertex data is a plain stream and a missing or extra value would shift everything after it.
    inline void Vertex(float X, float Y, float Z, float S, float T, GXColor C)
    {
        GXPosition3f32(X, Y, Z);
        GXNormal3f32(0.f, 0.f, 1.f);
        GXColor4u8(C.r, C.g, C.b, C.a);
        GXTexCoord2f32(S, T);
    }

    inline void PixelSpace()
    {
        Mtx44 Ortho;
        // Top is 0 and bottom 448, so Y grows downwards and one unit is one pixel. The view looks
        // along negative Z: depth is -Z / 1000, so a sprite at -50 gets 0.05 and the background at
        // -999 gets 0.999, just inside the far plane.
        C_MTXOrtho(Ortho, 0.f, 448.f, 0.f, 640.f, 0.f, 1000.f);
        GXSetProjection(Ortho, GX_ORTHOGRAPHIC);
        Mtx Identity;
        PSMTXIdentity(Identity);
        GXLoadPosMtxImm(Identity, GX_PNMTX0);
        // With lighting off and the material taken from the vertex, the colour passed to Vertex
        // arrives unchanged. Scene also needs this to end the floor's lighting before the sprites.
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    }

    inline void Scene()
    {
        const GXColor White{ 255, 255, 255, 255 };
        // The background, far away, every pixel.
        PixelSpace();
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        Vertex(0, 0, -999, 0, 0, White);
        Vertex(640, 0, -999, 2, 0, White);
        Vertex(640, 448, -999, 2, 2, White);
        Vertex(0, 448, -999, 0, 2, White);
        GXEnd();

        // A lit floor grid in perspective, 32 x 32 cells as strips.
        Mtx44 Perspective;
        // The floor's far edge at Z -133 comes to a depth of about 0.994 here, still in front of
        // the background's 0.999.
        C_MTXPerspective(Perspective, 60.f, 640.f / 448.f, 1.f, 500.f);
        GXSetProjection(Perspective, GX_PERSPECTIVE);
        GXLightObj Light{};
        GXInitLightColor(&Light, White);
        GXInitLightPos(&Light, 0.f, 50.f, -20.f);
        // The angle terms are constant and the distance terms give 1 / (1 + 0.001 d), so at 50
        // units about 95% of the light is left.
        GXInitLightAttn(&Light, 1, 0, 0, 1, 0.001f, 0);
        GXLoadLightObjImm(&Light, GX_LIGHT0);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{ 40, 40, 40, 255 });
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
        for (int Row = 0; Row < 32; Row++)
        {
            // The count must match the vertices sent: 33 column edges times 2 sides is 66, which
            // makes 64 triangles a strip.
            GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 66);
            for (int Col = 0; Col <= 32; Col++)
                for (int Side = 0; Side < 2; Side++)
                {
                    // Side 1 of a row has the same Z as side 0 of the next, so the strips meet
                    // without gaps. X runs from -40 to 40 and Z from -5 to -133.
                    const float X = -40.f + 2.5f * Col, Z = -5.f - 4.f * (Row + Side);
                    Vertex(X, -8.f, Z, Col / 8.f, (Row + Side) / 8.f, White);
                }
            GXEnd();
        }

        // 200 blended sprites of 48 x 48 pixels.
        PixelSpace();
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        for (int i = 0; i < 200; i++)
        {
            // The remainders keep each sprite inside the frame: X is at most 591 and Y at most
            // 399, so the far edges reach 639 and 447. Sprite 7 lands at 87, 27 with Z -8. Z
            // starts again every 50 sprites, so drawing order is not depth order.
            const float X = (float)((i * 97) % 592), Y = (float)((i * 61) % 400), Z = -1.f - (float)(i % 50);
            // Red wraps round at 256, so sprite 52 gets 4; blue only falls to 56.
            const GXColor C{ (uint8_t)(i * 5), 200, (uint8_t)(255 - i), 160 };
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            Vertex(X, Y, Z, 0, 0, C);
            Vertex(X + 48, Y, Z, 1, 0, C);
            Vertex(X + 48, Y + 48, Z, 1, 1, C);
            Vertex(X, Y + 48, Z, 0, 1, C);
            GXEnd();
        }
    }
    // The floor light-mapped and the whole frame through a contrast pass,
    // as the game draws them, into a 6-bit colour buffer: two stages (the
    // channel colour by the texture, then by the light map the caller
    // loaded on texture map 1, doubled), then six stages over the texture read through swaps of
    // its channels, mixed by konstants and the channel colour.
    inline void StagedScene()
    {
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        // Called for its unlit vertex colour and identity matrix; the projection it loads is
        // replaced before the floor is drawn.
        PixelSpace();
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        GXSetNumTexGens(2);
        // The second coordinate is made from the same vertex input as the first, so the light map
        // follows the texture's coordinates.
        GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(2);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        // A stage gives d + (1 - c) a + c b; with a and d zero that is the product of b and c.
        // Stage 0's operation is not set here and comes from CommonState.
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO);
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO);
        GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0);
        GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO);
        // Doubling makes a light map value of 128 neutral: 200 times 128 / 255 times 2 is about
        // 200. Brighter results are clamped.
        GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        Mtx44 Perspective;
        C_MTXPerspective(Perspective, 60.f, 640.f / 448.f, 1.f, 500.f);
        GXSetProjection(Perspective, GX_PERSPECTIVE);
        for (int Row = 0; Row < 32; Row++)
        {
            GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 66);
            for (int Col = 0; Col <= 32; Col++)
                for (int Side = 0; Side < 2; Side++)
                {
                    const float X = -40.f + 2.5f * Col, Z = -5.f - 4.f * (Row + Side);
                    const GXColor C{ (uint8_t)(150 + 3 * Col), (uint8_t)(200 - 2 * Row), 180, 255 };
                    Vertex(X, -8.f, Z, Col / 8.f, (Row + Side) / 8.f, C);
                }
            GXEnd();
        }

        // The contrast pass over every pixel, without depth.
        PixelSpace();
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXSetNumTexGens(1);
        GXSetNumTevStages(6);
        // Each table copies one channel into red, green and blue, which lets a stage read that
        // channel as grey.
        GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA);
        GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
        GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
        // The first three konstants weigh red, green and blue and add up to 256, so stages 0 to 2
        // sum to a grey of about the texel's own range. A texel of 100, 200, 50 gives about 153.
        GXSetTevKColor(GX_KCOLOR0, GXColor{ 77, 77, 77, 255 });
        GXSetTevKColor(GX_KCOLOR1, GXColor{ 150, 150, 150, 255 });
        GXSetTevKColor(GX_KCOLOR2, GXColor{ 29, 29, 29, 255 });
        GXSetTevKColor(GX_KCOLOR3, GXColor{ 120, 110, 100, 255 });
        for (int s = 0; s < 6; s++)
        {
            const GXTevStageID Stage = (GXTevStageID)s;
            // Stages 0, 1, 2 and 4 read the texture, 3 and 5 the channel colour. This choice must
            // agree with the colour inputs set below.
            const bool bTexture = s < 3 || s == 4;
            GXSetTevOrder(Stage, bTexture ? GX_TEXCOORD0 : GX_TEXCOORD_NULL, bTexture ? GX_TEXMAP0 : GX_TEXMAP_NULL,
                          bTexture ? GX_COLOR_NULL : GX_COLOR0A0);
            GXSetTevSwapMode(Stage, GX_TEV_SWAP0, s < 3 ? (GXTevSwapSel)(s + 1) : GX_TEV_SWAP0);
            // Stages 3 to 5 all select the fourth konstant, but only stage 3 has it as an input.
            GXSetTevKColorSel(Stage, (GXTevKColorSel)(GX_TEV_KCSEL_K0 + std::min(s, 3)));
            GXSetTevAlphaIn(Stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, s == 0 ? GX_CA_TEXA : GX_CA_APREV);
            GXSetTevAlphaOp(Stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        }
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
        GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
        GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
        // The grey is scaled by the fourth konstant and lifted by the vertex alpha: 153 becomes
        // about 72 + 64 = 136 in red.
        GXSetTevColorIn(GX_TEVSTAGE3, GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_RASA);
        GXSetTevColorIn(GX_TEVSTAGE4, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO);
        GXSetTevColorIn(GX_TEVSTAGE5, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO);
        for (int s = 0; s < 6; s++)
            GXSetTevColorOp((GXTevStageID)s, GX_TEV_ADD, GX_TB_ZERO, s >= 4 ? GX_CS_SCALE_2 : GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        // Blending is still off from the start of the function, so this quad replaces the floor's
        // colours.
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const GXColor Tint{ 200, 190, 180, 64 };
        Vertex(0, 0, -1, 0, 0, Tint);
        Vertex(640, 0, -1, 1, 0, Tint);
        Vertex(640, 448, -1, 1, 1, Tint);
        Vertex(0, 448, -1, 0, 1, Tint);
        GXEnd();
    }
}
