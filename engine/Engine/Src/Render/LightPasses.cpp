/*=============================================================================
    LightPasses.cpp: the light pass of one dynamic light over a BSP
    section, the stencil pass of a set of nodes, and the shared radial
    attenuation texture the light passes read.
=============================================================================*/
#include "RenderMaterials.h"
#include "BspDrawLists.h"
#include "BspLayouts.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "Model.h"
#include "SceneNode.h"
#include "TextureClasses.h"
#include "Viewport.h"

// Draws one dynamic light over a list of BSP nodes, and draws another kind of node list into the
// stencil buffer. The light pass derives a blend from the section's material, binds the
// attenuation texture and hands the render interface a stream that writes its vertices on request.
// That texture pointer stays null until BSPGlobalInit has succeeded and becomes null again after
// BSPGlobalRelease. The blend and combiner are function-level statics shared by successive passes,
// so a pass has to set the fields an earlier one may have changed.
FBspLinearLightAttenuationTexture* LinearAttenuationTexture = nullptr;

enum
{
    ATTENUATION_Size = 64,
    RENDMAP_LightPassesWhite = 7,
    RENDMAP_DepthComplexity = 8,
    BLEND_Modulated = 4,        // frame-buffer blendings of the light pass
    BLEND_AlphaModulated = 6,
};

static const FSphere ZeroSphere(FVector(0.f, 0.f, 0.f), 0.f);

/*-----------------------------------------------------------------------------
    The attenuation texture.
-----------------------------------------------------------------------------*/

FBspLinearLightAttenuationTexture::~FBspLinearLightAttenuationTexture()
{
    // Data comes from appMalloc, so it goes back through appFree. It is null when BSPGlobalInit
    // deletes a texture whose allocation failed.
    if (Data)
        appFree(Data);
}

// Writes N * N packed FColor texels from Dest onwards. The mip, stride, format and flag arguments
// are not read, so Dest needs room for N * N * 4 bytes with no gap between rows.
void FBspLinearLightAttenuationTexture::GetTextureData(INT MipIndex, void* Dest, INT DestStride,
                                                       ETextureFormat DestFormat, INT bFlags)
{
    const INT N = WidthHeight;
    // For N = 64 the centre is 31.5 and the radius 62 - 31.5 = 30.5. Texels in the outermost ring
    // lie at least 31.5 from the centre, so the border is fully zero.
    const FLOAT Centre = (N - 1) * 0.5f, Radius = (N - 2) - Centre;
    FColor* Out = (FColor*)Dest;
    for (INT Y = 0; Y < N; Y++)
        for (INT X = 0; X < N; X++)
        {
            const FLOAT D = appSqrt(Square(X - Centre) + Square(Y - Centre));
            // Falls linearly from the centre to zero at Radius. At D = 15.25 of 30.5, A is 0.5:
            // the alpha gets 0.5 and the colour channels half of that, 0.25.
            const FLOAT A = 1.f - D / Radius;
            *Out++ = D < Radius ? FColor(FPlane(0.5f * A, 0.5f * A, 0.5f * A, A)) : FColor(0, 0, 0, 0);
        }
}

// Rearranges the texels in place, from linear to tiled order. Run it once per fill: a second run
// would take tiled data for linear.
void ConvertLightAttenautionTextureToGCN(FBspLinearLightAttenuationTexture* Texture)
{
    const INT Size = Texture->WidthHeight;
    // The conversion reads one buffer while writing the other, so the linear texels are first
    // copied to scratch memory. Popping the mark gives that memory back.
    FMemMark Mark(GMem);
    BYTE* const Linear = (BYTE*)GMem.PushBytes(Size * Size * 4, MEM_STACK_DEFAULT_ALIGN);
    appMemcpy(Linear, Texture->Data, Size * Size * 4);
    ConvertRGBA8ToTiled(Texture->Data, Linear, Size, Size);
    Mark.Pop();
}

void BSPGlobalInit()
{
    // A repeated call keeps the existing texture instead of leaking it.
    if (LinearAttenuationTexture)
        return;
    FBspLinearLightAttenuationTexture* const Texture = new FBspLinearLightAttenuationTexture(ATTENUATION_Size);
    const INT Bytes = ATTENUATION_Size * ATTENUATION_Size * 4;
    Texture->Data = (BYTE*)appMalloc(Bytes, "LightAttenuation");
    if (!Texture->Data)
    {
        appMallocFailureMessage(Bytes, "LightAttenuation", "BSPGlobalInit");
        GError->Logf("Out of memory: %i bytes for %s", Bytes, "LightAttenuation");
        delete Texture;
        return;
    }
    // The stride of 64 * 4 = 256 bytes matches the packed rows GetTextureData writes. The fill has
    // to come before the tiling, which works on finished linear texels.
    Texture->GetTextureData(0, Texture->Data, ATTENUATION_Size * 4, TEXF_RGBA8, 1);
    ConvertLightAttenautionTextureToGCN(Texture);
    // Published last, so the global never points at a half-built texture, and a failed allocation
    // leaves it null for a later call to try again.
    LinearAttenuationTexture = Texture;
}

void BSPGlobalRelease()
{
    delete LinearAttenuationTexture;
    // Clearing the pointer lets BSPGlobalInit build the texture again and makes a second release
    // harmless, as deleting null does nothing.
    LinearAttenuationTexture = nullptr;
}

/*-----------------------------------------------------------------------------
    The light pass's vertices.
-----------------------------------------------------------------------------*/

namespace
{
    struct FBspLightVertex
    {
        FVector Position;
        FColor  Color;
        FLOAT   U, V;
        FLOAT   AttenuationU, AttenuationV;
    };
    // GetComponents lists the fields in this order without offsets: 12 + 4 + 8 + 8 = 32 bytes.
    // Padding or a new field here must be matched there.
    static_assert(sizeof(FBspLightVertex) == 32, "a light-pass vertex is 32 bytes");

    // The light's distance to the node's plane.
    FLOAT PlaneDistance(const FBspNode& Node, const FDynamicLight& Light)
    {
        return Node.Plane.PlaneDot(Light.Position);
    }

    // A plane at the light's radius or beyond is not lit, and its cut
    // through the light sphere would have no radius to divide by.
    UBOOL PlaneReached(const FBspNode& Node, const FDynamicLight& Light)
    {
        // The plane distance is signed; Abs lets a light behind the plane reach it as well as one
        // in front.
        return Light.Radius > 0.f && Abs(PlaneDistance(Node, Light)) < Light.Radius;
    }

    // One dynamic light over the nodes whose plane it reaches, built as the interface pulls it.
    class FBspLightVertexStream : public FVertexStream
    {
    public:
        QWORD              CacheId = MakeCacheID(CID_RenderVertices);
        FBspLightDrawList* DrawList;
        FDynamicLight*     Light;
        INT                NumTriangles = 0;

        // Keeps only pointers to the list and the light. Both must stay alive and unchanged until
        // the vertices have been pulled, or the count made here no longer fits what is written.
        FBspLightVertexStream(FBspLightDrawList* InDrawList, FDynamicLight* InLight)
            : DrawList(InDrawList), Light(InLight)
        {
            for (INT n = 0; n < DrawList->NumNodes; n++)
            {
                const FBspNode& Node = DrawList->Model->Nodes(DrawList->Nodes[n]);
                // Must be the same test as in EmitNode: GetSize is derived from this count, while
                // GetStreamData writes without checking for room. A node of four vertices adds two
                // triangles, so 6 vertices or 192 bytes.
                if (PlaneReached(Node, *Light))
                    NumTriangles += Node.NumVertices - 2;
            }
        }

        QWORD GetCacheId() override { return CacheId; }
        INT GetRevision() override { return 1; }
        INT GetStride() override { return (INT)sizeof(FBspLightVertex); }
        INT GetSize() override { return NumTriangles * 3 * (INT)sizeof(FBspLightVertex); }
        INT GetComponents(FVertexComponent* Components) override
        {
            Components[0] = { CT_Float3, FVF_Position };
            Components[1] = { CT_Color, FVF_Diffuse };
            Components[2] = { CT_Float2, FVF_TexCoord0 };
            Components[3] = { CT_Float2, FVF_TexCoord1 };
            return 4;
        }
        void GetStreamData(void* Dest) override
        {
            FBspLightVertex* Out = (FBspLightVertex*)Dest;
            for (INT n = 0; n < DrawList->NumNodes; n++)
                Out = EmitNode(DrawList->Model->Nodes(DrawList->Nodes[n]), Out);
        }
        // Leaves *Dest untouched, since the vertices are not stored anywhere that a pointer could
        // refer to.
        void GetRawStreamData(void** Dest, INT FirstVertex) override {}

    private:
        // The node's fan as a triangle list, coloured by the light's strength
        // at the plane and mapped onto the light sphere's cut through it.
        FBspLightVertex* EmitNode(const FBspNode& Node, FBspLightVertex* Out) const
        {
            if (!PlaneReached(Node, *Light))
                return Out;
            const FLOAT Dist = PlaneDistance(Node, *Light);
            // Pythagoras gives the radius of the circle in which the light sphere meets the plane:
            // radius 100 at distance 60 gives 80. PlaneReached has ruled out a zero here.
            const FLOAT Cut = appSqrt(Square(Light->Radius) - Square(Dist));
            // Is 1 when the light lies in the plane and drops to 0 at the radius. With radius 100
            // and distance 60 it is the root of 0.4, about 0.63.
            const FLOAT Strength = appSqrt(1.f - Abs(Dist) / Light->Radius);
            const FColor Color(FPlane(Light->Color.X * Strength, Light->Color.Y * Strength,
                                      Light->Color.Z * Strength, 1.f));
            FVector A1, A2;
            // Both axes lie in the plane, so the dot products below drop the part of the offset
            // along the normal and leave plane coordinates around the light.
            FVector(Node.Plane.X, Node.Plane.Y, Node.Plane.Z).FindBestAxisVectors(A1, A2);
            const TArray<FBspVertex>& Vertices = DrawList->Section().Vertices.Vertices;
            // Maps -Cut..Cut to 0..1 on each axis, with the point nearest the light at 0.5. With
            // Cut = 80, an offset of 40 along A1 gives 0.75. Vertices outside the circle get
            // coordinates beyond 0..1.
            const auto Emit = [&](INT k) {
                const FBspVertex& V = Vertices(Node.iFirstVertex + k);
                const FVector Offset = V.Position - Light->Position;
                *Out++ = FBspLightVertex{ V.Position, Color, V.U, V.V, (Offset | A1) / Cut * 0.5f + 0.5f,
                                          (Offset | A2) / Cut * 0.5f + 0.5f };
            };
            for (INT i = 2; i < Node.NumVertices; i++)
            {
                // The fan's last two corners are swapped, so the winding is the reverse of the
                // stored vertex order: a quad comes out as 0, 2, 1 and 0, 3, 2.
                Emit(0);
                Emit(i);
                Emit(i - 1);
            }
            return Out;
        }
    };

    // ZWrite is set once, when the blend is made. Fields that differ between passes are set in
    // SetUpLightPassBlend.
    UFinalBlend* DynamicLightBlend()
    {
        static UFinalBlend* DynamicLightFinalBlend = nullptr;
        if (!DynamicLightFinalBlend)
            TempMaterial(DynamicLightFinalBlend)->ZWrite = 0;
        return DynamicLightFinalBlend;
    }

    UMaterial* WhiteMaterial()
    {
        static FSolidColorTexture WhiteTexture(FColor(255, 255, 255, 255));
        static UProxyBitmapMaterial* WhiteTextureMaterial = nullptr;
        return TempProxyMaterial(WhiteTextureMaterial, &WhiteTexture);
    }

    UCombiner* Combiner()
    {
        static UCombiner* OpacityCombiner = nullptr;
        return TempMaterial(OpacityCombiner);
    }

    UFinalBlend* StencilBlend()
    {
        static FSolidColorTexture StencilTexture(FColor(128, 128, 128, 255));
        static UProxyBitmapMaterial* StencilTextureMaterial = nullptr;
        static UFinalBlend* StencilFinalBlend = nullptr;
        return TempFinalBlendOver(StencilFinalBlend, TempProxyMaterial(StencilTextureMaterial, &StencilTexture),
                                  [](UFinalBlend* B) {
                                      B->FrameBufferBlending = 0;
                                      B->ZWrite = 1;
                                      // Nodes facing away from the view are drawn too.
                                      B->TwoSided = 1;
                                  });
    }

    // What the light pass draws with: the surface's colour source, what
    // masks it, and the frame-buffer blending.
    struct FLightPassMaterial
    {
        UMaterial* Base = nullptr;
        // Null when nothing masks the surface. When equal to Base, the base's own alpha does the
        // masking and no combiner is needed.
        UMaterial* Opacity = nullptr;
        BYTE       Blending = BLEND_Modulated;
    };

    FLightPassMaterial ShaderPass(UShader* Shader)
    {
        FLightPassMaterial P;
        // Takes the first of diffuse, self-illumination and specular that is set, and stays null
        // if none is.
        P.Base = Shader->Diffuse ? Shader->Diffuse : Shader->SelfIllumination ? Shader->SelfIllumination
                                                                              : Shader->Specular;
        P.Opacity = Shader->Opacity;
        // Only the blending depends on OutputBlending. A shader with opacity and OutputBlending 1
        // draws modulated, but its opacity still goes through the combiner.
        P.Blending = Shader->Opacity && Shader->OutputBlending != 1 ? BLEND_AlphaModulated : BLEND_Modulated;
        return P;
    }

    FLightPassMaterial TexturePass(UTexture* Texture, UFinalBlend* Blend)
    {
        FLightPassMaterial P;
        P.Base = Texture;
        // Tested before bMasked, so a texture with both flags is blended and not alpha-tested.
        if (Texture->bAlphaTexture)
        {
            P.Blending = BLEND_AlphaModulated;
            P.Opacity = Texture;
        }
        else if (Texture->bMasked)
        {
            // Written straight into the shared blend, which is why the caller clears the alpha
            // test before each choice.
            Blend->AlphaTest = 1;
            Blend->AlphaRef = 127;
            P.Opacity = Texture;
        }
        return P;
    }

    FLightPassMaterial FinalBlendPass(UFinalBlend* Source, UFinalBlend* Blend)
    {
        FLightPassMaterial P;
        P.Base = Source->Material;
        if (Source->FrameBufferBlending == 2)
        {
            P.Blending = BLEND_AlphaModulated;
            // Same material as Base, so SetUpLightPassBlend uses it directly.
            P.Opacity = P.Base;
        }
        else
        {
            // Takes over the source's alpha test, so that texels it rejects are not lit either.
            Blend->AlphaTest = Source->AlphaTest;
            Blend->AlphaRef = Source->AlphaRef;
        }
        return P;
    }

    // Any other material draws modulated as it is (the blending is not left
    // over from the previous pass).
    FLightPassMaterial ChooseLightPassMaterial(UMaterial* Material, INT RendMap, UFinalBlend* Blend)
    {
        // Comes before the material tests, so in this view the surface's own colour, mask and
        // alpha test have no effect.
        if (RendMap == RENDMAP_LightPassesWhite)
            return FLightPassMaterial{ WhiteMaterial(), nullptr, BLEND_Modulated };
        if (Material && Material->IsA(MTF_Shader, UShader::StaticClass()))
            return ShaderPass((UShader*)Material);
        if (Material && Material->IsA(MTF_Texture, UTexture::StaticClass()))
            return TexturePass((UTexture*)Material, Blend);
        if (Material && Material->IsA(MTF_FinalBlend, UFinalBlend::StaticClass()))
            return FinalBlendPass((UFinalBlend*)Material, Blend);
        FLightPassMaterial P;
        P.Base = Material ? Material : GetDefaultMaterial();
        return P;
    }

    INT RendMapOf(const FLevelSceneNode* SceneNode)
    {
        const APlayerController* const PC = SceneNode->Viewport ? SceneNode->Viewport->Actor : nullptr;
        // Without a viewport or a player controller the view counts as mode 0.
        return PC ? PC->RendMap : 0;
    }
}

/*-----------------------------------------------------------------------------
    The light pass.
-----------------------------------------------------------------------------*/

// The pass's final blend over the chosen material, through the opacity
// combiner when something else masks it.
static UFinalBlend* SetUpLightPassBlend(UMaterial* SectionMaterial, INT RendMap)
{
    UFinalBlend* const Blend = DynamicLightBlend();
    // The blend still holds the previous pass's values. This reset has to precede
    // ChooseLightPassMaterial, which may turn the alpha test on again.
    Blend->AlphaTest = 0;
    Blend->AlphaRef = 0;
    const FLightPassMaterial P = ChooseLightPassMaterial(SectionMaterial, RendMap, Blend);
    Blend->Material = P.Base;
    // A separate mask needs the combiner to join its alpha to the base colour; otherwise the blend
    // takes the base as it is.
    if (P.Opacity && P.Opacity != P.Base)
    {
        UCombiner* const Mix = Combiner();
        Mix->Material1 = P.Base;
        Mix->Mask = P.Opacity;
        Mix->CombineOperation = 0;
        Mix->AlphaOperation = 0;
        Blend->Material = Mix;
    }
    Blend->FrameBufferBlending = P.Blending;
    return Blend;
}

void FBspLightDrawList::Render(FLevelSceneNode* SceneNode, FRenderInterface* RI)
{
    if (NumTriangles <= 0)
        return;
    RI->PushState();
    // A light without an actor is drawn; one whose actor has a non-zero LightEffect adds nothing
    // in this pass.
    if (!Light->Actor || Light->Actor->LightEffect == 0)
    {
        UFinalBlend* const Blend = SetUpLightPassBlend(Section().Material, RendMapOf(SceneNode));
        RI->EnableLighting(0, 1, 1, LinearAttenuationTexture, 0, ZeroSphere);
        RI->SetMaterial(Blend, nullptr, nullptr, nullptr);
        FBspLightVertexStream Stream(this, Light);
        // The list's own NumTriangles counts its nodes whether or not the light reaches them, so
        // the stream can still be empty here.
        if (Stream.NumTriangles > 0)
        {
            const INT First = RI->SetDynamicStream(VS_FixedFunction, &Stream);
            // The stream is already a plain triangle list, so it is drawn without indices,
            // starting at the vertex SetDynamicStream returned.
            RI->SetIndexBuffer(nullptr, 0);
            RI->DrawPrimitive(PT_TriangleList, First, Stream.NumTriangles, -1, -1);
        }
    }
    RI->PopState();
}

/*-----------------------------------------------------------------------------
    The stencil pass.
-----------------------------------------------------------------------------*/

void FBspStencilDrawList::Render(FLevelSceneNode* SceneNode, FRenderInterface* RI)
{
    if (NumTriangles <= 0)
        return;
    RI->PushState();
    RI->EnableLighting(0, 0, 0, nullptr, 0, ZeroSphere);
    RI->SetMaterial(StencilBlend(), nullptr, nullptr, nullptr);
    if (SceneNode->StencilMask)
        RI->SetStencilOp((ECompareFunction)6, SceneNode->StencilMask, SceneNode->StencilMask, (EStencilOp)1,
                         (EStencilOp)1, (EStencilOp)3, StencilMask);
    else
    {
        const DWORD Counted = RendMapOf(SceneNode) == RENDMAP_DepthComplexity ? 0xFu : 0u;
        // Keeps the list's own stencil bits out of the reference and mask, and in the depth
        // complexity view the low four bits as well. With StencilMask 0x80, Free is 0xFFFFFF7F
        // normally and 0xFFFFFF70 in that view.
        const DWORD Free = ~Counted & ~StencilMask;
        RI->SetStencilOp((ECompareFunction)3, Free, Free, (EStencilOp)1, (EStencilOp)1, (EStencilOp)3, StencilMask);
    }
    // Unlike the light pass, this uses the section's stored vertices and builds only the indices
    // for this list's nodes.
    FVertexStream* Stream = &Section().Vertices;
    RI->SetVertexStreams(VS_FixedFunction, &Stream, 1);
    FBspIndexBuffer Buffer(this);
    const INT First = RI->SetDynamicIndexBuffer(&Buffer, 0);
    RI->DrawPrimitive(PT_TriangleList, First, NumTriangles, Buffer.MinIndex, Buffer.MaxIndex);
    RI->PopState();
}
