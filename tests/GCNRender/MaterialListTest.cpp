// Materials recorded into material lists: the stages as the GPU decodes
// them, what goes into the list's properties, replay against setting the
// same material directly, and the lists' life through a map change.
#include "CountingMalloc.h"
#include "GCNRenderFixture.h"
#include "StaticMeshRender.h"
#include "GCNTestStreams.h"
#include "gx/gd.h"
#include "os/os_test.h"

#include <cstring>
#include <set>
#include <vector>

namespace
{
    class MaterialListTest : public GCNMaterialTest
    {
    protected:
        void SetUp() override
        {
            GCNMaterialTest::SetUp();
            // The recorder is one for the program: no lighting left from before.
            RI.EnableLighting(0, 0, 0, nullptr, 0, FSphere());
        }
        void TearDown() override
        {
            for (UMaterial* M : Made)
                if (M->gcnDispList)
                {
                    RI.DestroyMaterialDisplayList((void*)(PTRINT)M->gcnDispList);
                    M->gcnDispList = 0;
                }
            GCNMaterialTest::TearDown();
        }
        template<class T> T* Make()
        {
            T* const M = New<T>();
            Made.push_back(M);
            return M;
        }
        UProxyBitmapMaterial* Bitmap(FTestTexture* Texture = nullptr)
        {
            UProxyBitmapMaterial* const B = Make<UProxyBitmapMaterial>();
            B->TextureInterface = Texture ? Texture : &Texels;
            B->USize = B->VSize = 4;
            return B;
        }
        UTexture* Texture(UBOOL bMasked)
        {
            UTexture* const T = Make<UTexture>();
            T->RenderInterface = nullptr;
            T->bMasked = bMasked;
            return T;
        }
        UTexPanner* Panner(UMaterial* Inner)
        {
            UTexPanner* const P = Make<UTexPanner>();
            P->Material = Inner;
            P->TexCoordSource = TCS_NoChange;
            P->PanDirection = FRotator(0, 0, 0);
            P->PanRate = 0.25f;
            return P;
        }
        // Records M as a draw recording a mesh does; its list for the current light-map state.
        GCNDisplayList* Recorded(UMaterial* M)
        {
            RI.CreateDisplayLists();
            RI.SetMaterial(M, nullptr, nullptr, nullptr);
            RI.EndCreateDisplayLists();
            GCNMaterialDL* const Record = GCN_MaterialDLOf((void*)(PTRINT)M->gcnDispList);
            if (!Record)
                return nullptr;
            return RI.SavedLightmap ? Record->gcnLMDL : Record->gcnNoLMDL;
        }
        static std::vector<GDStateChange> Decode(const GCNDisplayList* DL)
        {
            std::vector<GDStateChange> Out;
            GDDecoder D(DL->dlObj.start, DL->dlObj.length);
            GDCommand C;
            GDStateChange S;
            while (D.Next(C))
                if (GDDecodeStateChange(C, S))
                    Out.push_back(S);
            return Out;
        }
        static std::vector<GDStateChange> OfKind(const std::vector<GDStateChange>& All, GDStateChange::Kind Kind)
        {
            std::vector<GDStateChange> Out;
            for (const GDStateChange& S : All)
                if (S.kind == Kind)
                    Out.push_back(S);
            return Out;
        }
        static std::vector<uint32_t> In(const GDStateChange& S) { return { S.in[0], S.in[1], S.in[2], S.in[3] }; }

        FTestTexture Texels;
        std::vector<UMaterial*> Made;
    };

    const std::vector<uint32_t> TexColor = { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC };
    const std::vector<uint32_t> TexTimesRas = { GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO };

    // One stage: the texture's colour, rewritten in place to texture x lit
    // colour when lighting is on; unlit, the list says where stage 0 is so
    // that a lit replay lights a copy and leaves the list as recorded.
    TEST_F(MaterialListTest, APlainTextureIsOneStageLitInPlaceOrMarkedForTheReplay)
    {
        UProxyBitmapMaterial* const Lit = Bitmap();
        RI.EnableLighting(1, 1, 1, nullptr, 0, FSphere());
        GCNDisplayList* const DL = Recorded(Lit);
        ASSERT_NE(DL, nullptr);
        EXPECT_EQ(DL->dlType, DL_TYPE_MATERIAL);
        EXPECT_EQ(DL->dlObj.length % 32, 0u);
        const std::vector<GDStateChange> Commands = Decode(DL);
        const std::vector<GDStateChange> Colors = OfKind(Commands, GDStateChange::TEV_COLOR);
        ASSERT_EQ(Colors.size(), 1u);
        EXPECT_EQ(In(Colors[0]), TexTimesRas);
        EXPECT_EQ(DL->offsetsArray->numTevStages, 1);
        EXPECT_EQ(DL->offsetsArray->numTexStages, 1);
        EXPECT_EQ(DL->offsetsArray->TevStage0ForDiffuse, -1);
        EXPECT_EQ(DL->offsetsArray->Textures[0], &Texels);
        const std::vector<GDStateChange> Gens = OfKind(Commands, GDStateChange::TEXGEN);
        ASSERT_EQ(Gens.size(), 1u);
        EXPECT_EQ(Gens[0].src, (uint32_t)GX_TG_TEX0);
        EXPECT_EQ(DL->offsetsArray->gxTevOrder[0].coord, GX_TEXCOORD0);
        EXPECT_EQ(DL->offsetsArray->gxTevOrder[0].color, GX_COLOR0A0);

        UProxyBitmapMaterial* const Unlit = Bitmap();
        RI.EnableLighting(0, 0, 0, nullptr, 0, FSphere());
        GCNDisplayList* const UnlitDL = Recorded(Unlit);
        ASSERT_NE(UnlitDL, nullptr);
        const long Stage0 = UnlitDL->offsetsArray->TevStage0ForDiffuse;
        ASSERT_GE(Stage0, 0);
        EXPECT_EQ(UnlitDL->dlObj.start[Stage0], 0x61);
        EXPECT_EQ(UnlitDL->dlObj.start[Stage0 + 1], 0xC0);
        EXPECT_EQ(In(OfKind(Decode(UnlitDL), GDStateChange::TEV_COLOR)[0]), TexColor);

        // Replayed lit: stage 0 lit from a copy; with mode bit 4, as recorded.
        const std::vector<BYTE> Before(UnlitDL->dlObj.start, UnlitDL->dlObj.start + UnlitDL->dlObj.length);
        RI.EnableLighting(1, 1, 1, nullptr, 0, FSphere());
        void* const Handle = (void*)(PTRINT)Unlit->gcnDispList;
        ASSERT_EQ(RI.CallDisplayList(Handle, 1), 1);
        const GXTestTevStage Stage = GXTestGetState().Tev[0];
        EXPECT_EQ(std::vector<uint32_t>(Stage.ColorIn, Stage.ColorIn + 4), TexTimesRas);
        EXPECT_EQ(std::vector<BYTE>(UnlitDL->dlObj.start, UnlitDL->dlObj.start + UnlitDL->dlObj.length), Before);
        ASSERT_EQ(RI.CallDisplayList(Handle, 1 | 4), 1);
        const GXTestTevStage Kept = GXTestGetState().Tev[0];
        EXPECT_EQ(std::vector<uint32_t>(Kept.ColorIn, Kept.ColorIn + 4), TexColor);
    }

    // A list recorded lit (a mesh with static lighting drew the material
    // first) and replayed by an unlit draw (the level's surfaces share it):
    // its stage reads the lit colour, so the draw keeps one channel at the
    // material's white instead of none, which would read black. An unlit
    // draw after an unlit list, or after a material set directly, has none.
    TEST_F(MaterialListTest, AnUnlitDrawOfAListRecordedLitKeepsAWhiteChannel)
    {
        UProxyBitmapMaterial* const Shared = Bitmap();
        RI.EnableLighting(0, 1, 1, nullptr, 0, FSphere());
        GCNDisplayList* const DL = Recorded(Shared);
        ASSERT_NE(DL, nullptr);
        EXPECT_EQ(DL->offsetsArray->bRecordedLit, 1);
        UProxyBitmapMaterial* const Plain = Bitmap();
        RI.EnableLighting(0, 0, 0, nullptr, 0, FSphere());
        ASSERT_NE(Recorded(Plain), nullptr);

        struct FCase { UMaterial* Material; UBOOL bList; uint8_t Chans; };
        const FCase Cases[] = { { Shared, 1, 1 }, { Plain, 1, 0 }, { Shared, 0, 0 } };
        for (const FCase& C : Cases)
        {
            RI.EnableLighting(0, 0, 1, nullptr, 0, FSphere());
            if (C.bList)
                ASSERT_EQ(RI.CallDisplayList((void*)(PTRINT)C.Material->gcnDispList, 1), 1);
            else
                RI.SetMaterial(C.Material, nullptr, nullptr, nullptr);
            RI.SetLighting(0);
            const GXTestState S = GXTestGetState();
            EXPECT_EQ(S.NumChans, C.Chans) << (C.Material == Shared) << C.bList;
            if (C.Chans)
            {
                EXPECT_FALSE(S.Chans[0].bLighting);
                EXPECT_EQ(S.Chans[0].MatSrc, (uint32_t)GX_SRC_REG);
                EXPECT_EQ(S.MatColors[0].r, 255);
            }
        }
    }

    // A masked texture tests alpha against 127 and writes depth; blending
    // value 1 makes the next geometry draw with mid-grey fog.
    TEST_F(MaterialListTest, MaskedTexturesAlphaTestAndModulatingBlendsOverrideTheFog)
    {
        GCNDisplayList* const DL = Recorded(Texture(1));
        ASSERT_NE(DL, nullptr);
        const std::vector<GDStateChange> Commands = Decode(DL);
        const std::vector<GDStateChange> Alpha = OfKind(Commands, GDStateChange::ALPHA_COMPARE);
        ASSERT_EQ(Alpha.size(), 1u);
        EXPECT_EQ(Alpha[0].comp[0], (uint32_t)GX_GREATER);
        EXPECT_EQ(Alpha[0].ref[0], 127u);
        const std::vector<GDStateChange> Z = OfKind(Commands, GDStateChange::ZMODE);
        ASSERT_EQ(Z.size(), 1u);
        EXPECT_TRUE(Z[0].enable && Z[0].update);
        const std::vector<GDStateChange> Blend = OfKind(Commands, GDStateChange::BLEND);
        ASSERT_EQ(Blend.size(), 1u);
        EXPECT_EQ(Blend[0].blendMode, (uint32_t)GX_BM_NONE);
        EXPECT_TRUE(Blend[0].colorUpdate && Blend[0].alphaUpdate);

        UFinalBlend* const Modulate = Make<UFinalBlend>();
        Modulate->Material = Bitmap();
        Modulate->FrameBufferBlending = 1;
        GCNDisplayList* const Fogged = Recorded(Modulate);
        ASSERT_NE(Fogged, nullptr);
        EXPECT_EQ(Fogged->offsetsArray->bOverrideFogColor, 1);
        RI.bOverrideFogColor = 0;
        ASSERT_EQ(RI.CallDisplayList((void*)(PTRINT)Modulate->gcnDispList, 1), 1);
        EXPECT_EQ(RI.bOverrideFogColor, 1);
        EXPECT_EQ(RI.OverriddenFogColor, FColor(127, 127, 127, 0));
    }

    // A panning texture keeps an entry the replay evaluates, and no matrix
    // bytes; a detail texture's fixed scale is baked into the list instead.
    TEST_F(MaterialListTest, AnimatedMatricesAreLoadedAtReplayAndFixedOnesAreRecorded)
    {
        UTexPanner* const Pan = Panner(Bitmap());
        GCNDisplayList* const DL = Recorded(Pan);
        ASSERT_NE(DL, nullptr);
        const GCNDLPropertiesAndOffsets& P = *DL->offsetsArray;
        ASSERT_EQ(P.NbrUVTransform, 1);
        EXPECT_EQ(P.TabUVTransform[0].Materials[0], Pan);
        EXPECT_EQ(P.TabUVTransform[0].TexMtx, GX_TEXMTX0);
        EXPECT_TRUE(OfKind(Decode(DL), GDStateChange::TEXMTX).empty());
        const std::vector<GDStateChange> Current = OfKind(Decode(DL), GDStateChange::CURRENT_MTX);
        ASSERT_FALSE(Current.empty());
        EXPECT_EQ(Current[0].texMtx[0], (uint32_t)GX_TEXMTX0);

        // The level clock moves the matrix between two replays of the same list.
        ALevelInfo* const Level = New<ALevelInfo>();
        APlayerController* const Player = New<APlayerController>();
        Player->Level = Level;
        RI.LockedViewport->Actor = Player;
        Level->TimeSeconds = 2.f;
        ASSERT_EQ(RI.CallDisplayList((void*)(PTRINT)Pan->gcnDispList, 1), 1);
        Mtx At2, At3;
        std::memcpy(At2, GXTestGetState().TexMtx[0], sizeof(Mtx));
        Level->TimeSeconds = 3.f;
        ASSERT_EQ(RI.CallDisplayList((void*)(PTRINT)Pan->gcnDispList, 1), 1);
        std::memcpy(At3, GXTestGetState().TexMtx[0], sizeof(Mtx));
        // While the loading screen draws, the map change replaces the actor
        // and its level under it: the replay takes no level time.
        const FEngineHooks SavedHooks = GEngineHooks;
        GEngineHooks.IsLoading = []() -> UBOOL { return 1; };
        ASSERT_EQ(RI.CallDisplayList((void*)(PTRINT)Pan->gcnDispList, 1), 1);
        Mtx WhileLoading, At0;
        std::memcpy(WhileLoading, GXTestGetState().TexMtx[0], sizeof(Mtx));
        GEngineHooks = SavedHooks;
        Level->TimeSeconds = 0.f;
        ASSERT_EQ(RI.CallDisplayList((void*)(PTRINT)Pan->gcnDispList, 1), 1);
        std::memcpy(At0, GXTestGetState().TexMtx[0], sizeof(Mtx));
        EXPECT_EQ(std::memcmp(WhileLoading, At0, sizeof(Mtx)), 0);
        RI.LockedViewport->Actor = nullptr;
        EXPECT_NE(std::memcmp(At2, At3, sizeof(Mtx)), 0);
        // Panning along U: a quarter of the texture a second.
        EXPECT_FLOAT_EQ(At3[0][2] - At2[0][2], 0.25f);

        UProxyBitmapMaterial* const WithDetail = Bitmap();
        UTexture* const Base = Texture(0);
        Base->Detail = WithDetail;
        Base->DetailScale = 4.f;
        GCNDisplayList* const Detailed = Recorded(Base);
        ASSERT_NE(Detailed, nullptr);
        EXPECT_EQ(Detailed->offsetsArray->NbrUVTransform, 0);
        const std::vector<GDStateChange> Matrices = OfKind(Decode(Detailed), GDStateChange::TEXMTX);
        ASSERT_EQ(Matrices.size(), 1u);
        EXPECT_FLOAT_EQ(Matrices[0].mtx[0][0], 4.f);
    }

    // A combiner whose second material is no bitmap draws it first; an alpha
    // operation with a third mask stops the list after the stages written.
    TEST_F(MaterialListTest, CombinersSwapAroundANonBitmapAndStopAtAnInexpressibleMask)
    {
        UCombiner* const Swapped = Make<UCombiner>();
        Swapped->Material1 = Bitmap();
        UCombiner* const Inner = Make<UCombiner>();
        Inner->Material1 = Bitmap();
        Inner->Material2 = Bitmap();
        Swapped->Material2 = Inner;
        Swapped->CombineOperation = 4;
        GCNDisplayList* const DL = Recorded(Swapped);
        ASSERT_NE(DL, nullptr);
        const std::vector<GDStateChange> Colors = OfKind(Decode(DL), GDStateChange::TEV_COLOR);
        ASSERT_EQ(DL->offsetsArray->numTevStages, 3);
        ASSERT_GE(Colors.size(), 3u);
        // Material2 - Material1 with Material1 in the texture of the last stage.
        const GDStateChange& Last = Colors[2];
        EXPECT_EQ(Last.op, (uint32_t)GX_TEV_SUB);
        EXPECT_EQ(In(Last), (std::vector<uint32_t>{ GX_CC_ZERO, GX_CC_ONE, GX_CC_TEXC, GX_CC_CPREV }));

        UCombiner* const Stopped = Make<UCombiner>();
        Stopped->Material1 = Bitmap();
        Stopped->Material2 = Bitmap();
        Stopped->Mask = Bitmap();
        Stopped->AlphaOperation = 1;
        GCNDisplayList* const Short = Recorded(Stopped);
        ASSERT_NE(Short, nullptr);
        // The first material and the mask are counted; the last stage's colour is written but not counted.
        EXPECT_EQ(Short->offsetsArray->numTevStages, 2);
        EXPECT_EQ(OfKind(Decode(Short), GDStateChange::TEV_COLOR).size(), 3u);
    }

    // An opaque material ends with alpha 1 from the konstant; one that glows with alpha 0.
    TEST_F(MaterialListTest, OpaqueMaterialsEndWithKonstantAlphaOneAndGlowingOnesWithZero)
    {
        for (UBOOL bGlow : { 0, 1 })
        {
            UGlowMaterial* const Glow = Make<UGlowMaterial>();
            UMaterial* Drawn = Bitmap();
            if (bGlow)
            {
                // Outside the glow pass a glow material shows its base.
                Glow->BaseMaterial = Drawn;
                Glow->AlphaGlow = 1;
                Drawn = Glow;
            }
            UFinalBlend* const Opaque = Make<UFinalBlend>();
            Opaque->Material = Drawn;
            Opaque->FrameBufferBlending = 0;
            Opaque->ZWrite = Opaque->ZTest = 1;
            GCNDisplayList* const DL = Recorded(Opaque);
            ASSERT_NE(DL, nullptr);
            const std::vector<GDStateChange> Alphas = OfKind(Decode(DL), GDStateChange::TEV_ALPHA);
            ASSERT_EQ(Alphas.size(), 1u) << bGlow;
            EXPECT_EQ(In(Alphas[0]), bGlow ? (std::vector<uint32_t>{ GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO })
                                           : (std::vector<uint32_t>{ GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST }));
        }
    }

    // Shaders: a lone diffuse is lit in place; a light map adds its stage; a
    // separate opacity with a specular term keeps the result in register 1
    // and adds it back; a constant specularity mask stops with its message.
    TEST_F(MaterialListTest, ShadersLightTheirDiffuseAndKeepTheirResultInARegisterForSpecular)
    {
        FTestTexture Lightmap;
        UShader* const Plain = Make<UShader>();
        Plain->Diffuse = Bitmap();
        RI.EnableLighting(1, 1, 1, &Lightmap, 0, FSphere());
        GCNDisplayList* const Lit = Recorded(Plain);
        ASSERT_NE(Lit, nullptr);
        EXPECT_EQ(Lit->offsetsArray->numTevStages, 2);
        EXPECT_EQ(Lit->offsetsArray->iLightMapStage, GX_TEXMAP1);
        EXPECT_EQ(In(OfKind(Decode(Lit), GDStateChange::TEV_COLOR)[0]), TexTimesRas);

        RI.EnableLighting(0, 0, 0, nullptr, 0, FSphere());
        UShader* const Glossy = Make<UShader>();
        Glossy->Diffuse = Bitmap();
        Glossy->Opacity = Bitmap();
        Glossy->Specular = Bitmap();
        GCNDisplayList* const DL = Recorded(Glossy);
        ASSERT_NE(DL, nullptr);
        const std::vector<GDStateChange> Colors = OfKind(Decode(DL), GDStateChange::TEV_COLOR);
        // Diffuse, opacity (rewritten into register 1), specular, opacity again, the sum.
        ASSERT_EQ(DL->offsetsArray->numTevStages, 5);
        bool bRedirected = false;
        for (const GDStateChange& C : Colors)
            bRedirected |= C.stage == 1 && C.out == GX_TEVREG1;
        EXPECT_TRUE(bRedirected);
        const GDStateChange& Sum = Colors.back();
        EXPECT_EQ(In(Sum), (std::vector<uint32_t>{ GX_CC_ZERO, GX_CC_CPREV, GX_CC_APREV, GX_CC_C1 }));

        UShader* const Constant = Make<UShader>();
        Constant->Diffuse = Bitmap();
        Constant->Opacity = Bitmap();
        Constant->Specular = Bitmap();
        Constant->SpecularityMask = Make<UConstantColor>();
        static std::vector<std::string> Reports;
        Reports.clear();
        const OSReportHook Previous = OSTestSetReportHook([](const char* Text) { Reports.push_back(Text); });
        GCNDisplayList* const Stopped = Recorded(Constant);
        OSTestSetReportHook(Previous);
        ASSERT_NE(Stopped, nullptr);
        EXPECT_EQ(Reports, (std::vector<std::string>{ "TODO: constant SpecularityMask with multipass specular\n" }));
        // Diffuse, opacity and the specular were written before the mask was looked at.
        EXPECT_EQ(Stopped->offsetsArray->numTevStages, 3);
    }

    // The fresnel stage is the last; mode 2 leaves it out.
    TEST_F(MaterialListTest, ModeTwoEnablesOneStageFewerAndFresnelColoursReachBothLists)
    {
        UProxyBitmapMaterial* const Diffuse = Bitmap();
        UFresnelModifier* const Fresnel = Make<UFresnelModifier>();
        Fresnel->FresnelTexture = Bitmap();
        UMaterial* FresnelStage = Fresnel;
        RI.CreateDisplayLists();
        RI.SetMaterial(Diffuse, nullptr, &FresnelStage, nullptr);
        RI.EndCreateDisplayLists();
        void* const Handle = (void*)(PTRINT)Diffuse->gcnDispList;
        GCNMaterialDL* const Record = GCN_MaterialDLOf(Handle);
        ASSERT_TRUE(Record && Record->gcnNoLMDL);
        EXPECT_EQ(Record->gcnNoLMDL->offsetsArray->numTevStages, 2);
        EXPECT_EQ(Record->gcnNoLMDL->offsetsArray->FresnelColorInd, 0);
        RI.SetDL_FresnelColor(Handle, FColor(9, 8, 7, 6));
        ASSERT_EQ(RI.CallDisplayList(Handle, 2), 1);
        EXPECT_EQ(GXTestGetState().NumTevStages, 1);
        EXPECT_EQ(GXTestGetState().KColors[0].r, 9);
        ASSERT_EQ(RI.CallDisplayList(Handle, 1), 1);
        EXPECT_EQ(GXTestGetState().NumTevStages, 2);

        // A list of no stage keeps none under mode 2.
        Record->gcnNoLMDL->offsetsArray->numTevStages = 0;
        GXSetNumTevStages(3);
        ASSERT_EQ(RI.CallDisplayList(Handle, 2), 1);
        EXPECT_EQ(GXTestGetState().NumTevStages, 3);

        // Invalid: both lists replay as 0; a handle of nothing does nothing.
        RI.InvalidDisplayList(Handle);
        EXPECT_EQ(RI.CallDisplayList(Handle, 1), 0);
        RI.InvalidDisplayList(nullptr);
        EXPECT_EQ(RI.CallDisplayList((void*)(PTRINT)0x7FFF, 1), 0);
    }

    // A map change frees every material's recorded lists once, through the
    // hook the device fills, and a second change finds nothing more to free;
    // the next draw records them again. A static mesh's section lists stay:
    // the mesh gave its indices to them, and it still draws from them.
    TEST_F(MaterialListTest, AMapChangeFreesEveryMaterialListOnceAndKeepsTheMeshLists)
    {
        RunInFreshProcess([&] {
            // Everything the lists and the mesh hold comes from the counting
            // allocator, which frees only its own blocks.
            FCountingMalloc Counting;
            Counting.Init();
            FMalloc* const Old = GMalloc;
            GMalloc = &Counting;
            GCNRenderInterface = &RI;
            UGameEngine* const Engine = New<UGameEngine>();
            Engine->GRenDev = New<UGCNRenderDevice>();
            GEngine = Engine;
            GCNInstallDisplayListHooks();
            UMaterial* const Plain = Bitmap();
            UMaterial* const Panned = Panner(Bitmap());
            UStaticMesh* const Mesh = New<UStaticMesh>();
            for (INT i = 0; i < 3; i++)
                Mesh->VertexStream.Vertices.AddItem(
                    FStaticMeshVertex{ FVector((FLOAT)i, (FLOAT)(i >> 1), 0.f), FVector(0.f, 0.f, 1.f) });
            for (WORD Index : { 0, 1, 2 })
                Mesh->IndexBuffer.Indices.AddItem(Index);
            FStaticMeshSection Section;
            Section.MinVertexIndex = 0;
            Section.MaxVertexIndex = 2;
            Section.NumTriangles = Section.NumPrimitives = 1;
            Mesh->Sections.AddItem(Section);
            Mesh->Sections.AddItem(Section);
            FStaticMeshMaterial Slot;
            Slot.Material = Plain;
            Mesh->Materials.AddItem(Slot);
            Mesh->Materials.AddItem(Slot);

            const std::set<void*> Before = Counting.Held;
            const auto RecordMaterials = [&] {
                for (UMaterial* M : { Plain, Panned })
                    EXPECT_NE(Recorded(M), nullptr);
            };
            RecordMaterials();
            CreateDisplayListForStaticMesh(Mesh);
            std::set<void*> Made;
            for (void* P : Counting.Held)
                if (!Before.count(P))
                    Made.insert(P);
            // What the mesh's section lists hold.
            std::set<void*> MeshBlocks;
            for (const FStaticMeshSection& S : Mesh->Sections)
                if (GCNDisplayList* const DL = (GCNDisplayList*)S.gcnDispList)
                    for (void* P : { (void*)DL, (void*)DL->offsetsArray, (void*)DL->dlObj.start,
                                     (void*)DL->dlObjTransp.start })
                        if (P)
                            MeshBlocks.insert(P);
            void* const Lists[2] = { Mesh->Sections(0).gcnDispList, Mesh->Sections(1).gcnDispList };
            Engine->DestroyDisplayLists();
            const INT Frees = Counting.Frees;
            Engine->DestroyDisplayLists();
            const INT FreesAfterSecond = Counting.Frees;

            ASSERT_NE(Lists[0], nullptr);
            ASSERT_NE(Lists[1], nullptr);
            // The bitmaps' texture record is the texture's, not a list's.
            INT KeptOfMaterials = 0, KeptOfMesh = 0;
            for (void* P : Made)
                if (Counting.Held.count(P) && P != Texels.gcnTexture)
                    (MeshBlocks.count(P) ? KeptOfMesh : KeptOfMaterials)++;
            EXPECT_EQ(KeptOfMaterials, 0) << "blocks of the material lists outlive the map change";
            EXPECT_EQ(KeptOfMesh, (INT)MeshBlocks.size());
            EXPECT_GT(Frees, 0);
            EXPECT_EQ(Counting.FreedTwice, 0);
            EXPECT_EQ(FreesAfterSecond, Frees) << "the second map change frees nothing";
            EXPECT_EQ(Plain->gcnDispList, 0);
            EXPECT_EQ(Panned->gcnDispList, 0);
            EXPECT_EQ(Mesh->Sections(0).gcnDispList, Lists[0]);
            EXPECT_EQ(Mesh->Sections(1).gcnDispList, Lists[1]);
            EXPECT_EQ(Mesh->DisplayListComputed, 1u);
            // The kept section list still draws its triangle.
            EXPECT_GT(((GCNDisplayList*)Lists[0])->dlObjTransp.length, 0u);
            RecordMaterials();
            EXPECT_NE(Plain->gcnDispList, 0);
            EXPECT_NE(Panned->gcnDispList, 0);

            DestroyStaticMeshDisplayLists(Mesh);
            GEngine = nullptr;
            GCNRenderInterface = nullptr;
            GMalloc = Old;
        });
    }

    // A constant as the whole recorded material (a flat colour skin on a
    // mesh) is one konstant stage holding its colour, recorded unlit even
    // when the recording is lit: lighting it in place would read a texture.
    TEST_F(MaterialListTest, AConstantAsTheWholeMaterialIsOneUnlitKonstantStage)
    {
        for (const UBOOL bLit : { 0, 1 })
        {
            UConstantColor* const Constant = Make<UConstantColor>();
            Constant->Color = FColor(220, 40, 30, 255);
            RI.EnableLighting(bLit, bLit, bLit, nullptr, 0, FSphere());
            GCNDisplayList* const DL = Recorded(Constant);
            ASSERT_NE(DL, nullptr) << "lit " << bLit;
            const std::vector<GDStateChange> Commands = Decode(DL);
            const std::vector<GDStateChange> Colors = OfKind(Commands, GDStateChange::TEV_COLOR);
            ASSERT_EQ(Colors.size(), 1u) << "lit " << bLit;
            EXPECT_EQ(In(Colors[0]), (std::vector<uint32_t>{ GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST }));
            EXPECT_EQ(DL->offsetsArray->numTevStages, 1);
            EXPECT_EQ(DL->offsetsArray->TevStage0ForDiffuse, -1) << "a replay never lights it";
            const std::vector<GDStateChange> Konstants = OfKind(Commands, GDStateChange::KCOLOR);
            ASSERT_FALSE(Konstants.empty());
            const GDStateChange* RedAlpha = nullptr;
            for (const GDStateChange& K : Konstants)
                if (K.redAlpha)
                    RedAlpha = &K;
            ASSERT_NE(RedAlpha, nullptr);
            EXPECT_EQ(RedAlpha->rgba[0], 220);
            EXPECT_EQ(DL->offsetsArray->gxTevOrder[0].map, GX_TEXMAP_NULL);
        }
        RI.EnableLighting(0, 0, 0, nullptr, 0, FSphere());
    }

    // Drawn directly and replayed from its list, a material leaves the same
    // stages and counts and the same picture. The listed differences: the
    // list writes colour and alpha updates in its blend command and an
    // opaque material's last alpha from the konstant, its stage orders take
    // the vertex colour channel, and it sets no depth-compare place.
    class MaterialListPictureTest : public MaterialListTest
    {
    protected:
        struct FDrawn
        {
            GXTestState State;
            GXTestBuffer Frame;
        };
        FDrawn Drawn(UMaterial* M, UBOOL bRecorded)
        {
            UGCNViewport* const Viewport = FRenderViewports::Get().Viewports[0];
            RI.Lock(Viewport, nullptr, nullptr);
            RI.SetTransform(TT_LocalToWorld, FMatrix::Identity);
            RI.SetTransform(TT_WorldToCamera, FMatrix::Identity);
            RI.SetTransform(TT_CameraToScreen, FMatrix::Identity);
            RI.EnableLighting(0, 0, 0, nullptr, 0, FSphere());
            if (bRecorded)
            {
                RI.CreateDisplayLists();
                RI.SetMaterial(M, nullptr, nullptr, nullptr);
                RI.EndCreateDisplayLists();
            }
            else
                RI.SetMaterial(M, nullptr, nullptr, nullptr);
            FDrawn Out;
            Out.State = GXTestGetState();
            FQuadStream Quad;
            Quad.AddQuad(40, 40, 120, 120, 100.f);
            FVertexStream* Streams[1] = { &Quad };
            RI.SetVertexStreams(VS_FixedFunction, Streams, 1);
            RI.DrawQuads(0, 1);
            RI.Lock(Viewport, nullptr, nullptr);        // the next frame's lock shows this one
            Out.Frame = GXTestLastDisplayCopy();
            return Out;
        }
        static std::vector<BYTE> Solid(BYTE R, BYTE G, BYTE B, BYTE A = 255)
        {
            std::vector<BYTE> Linear;
            for (INT i = 0; i < 16; i++)
                Linear.insert(Linear.end(), { R, G, B, A });
            return Linear;
        }
    };

    TEST_F(MaterialListPictureTest, AReplayedMaterialMatchesTheMaterialSetDirectly)
    {
        FTestTexture Red, Grey, Half;
        Tiled(Red, Solid(200, 40, 20));
        Tiled(Grey, Solid(100, 100, 100));
        Tiled(Half, Solid(90, 160, 220, 128));
        UCombiner* const Modulate = Make<UCombiner>();
        Modulate->Material1 = Bitmap(&Red);
        Modulate->Material2 = Bitmap(&Grey);
        Modulate->CombineOperation = 2;
        Modulate->Modulate2X = 1;
        UShader* const Shader = Make<UShader>();
        Shader->Diffuse = Bitmap(&Red);
        Shader->Detail = Bitmap(&Grey);
        Shader->DetailScale = 2.f;
        UFinalBlend* const Added = Make<UFinalBlend>();
        Added->Material = Bitmap(&Half);
        Added->FrameBufferBlending = 8;
        UColorModifier* const Tinted = Make<UColorModifier>();
        Tinted->Material = Bitmap(&Grey);
        Tinted->Color = FColor(255, 128, 0, 255);
        UMaterial* const Materials[] = { Bitmap(&Red), Modulate, Shader, Added, Tinted };
        for (UMaterial* M : Materials)
        {
            const char* const Name = M->GetClass()->GetName();
            const FDrawn Direct = Drawn(M, 0);
            const FDrawn Replayed = Drawn(M, 1);
            ASSERT_NE(M->gcnDispList, 0) << Name;
            const GXTestState &A = Direct.State, &B = Replayed.State;
            EXPECT_EQ(B.NumTevStages, A.NumTevStages) << Name;
            EXPECT_EQ(B.NumTexGens, A.NumTexGens) << Name;
            for (INT S = 0; S < A.NumTevStages; S++)
            {
                EXPECT_EQ(std::vector<uint32_t>(B.Tev[S].ColorIn, B.Tev[S].ColorIn + 4),
                          std::vector<uint32_t>(A.Tev[S].ColorIn, A.Tev[S].ColorIn + 4)) << Name << " " << S;
                EXPECT_EQ(B.Tev[S].ColorOp, A.Tev[S].ColorOp) << Name << " " << S;
                EXPECT_EQ(B.Tev[S].ColorScale, A.Tev[S].ColorScale) << Name << " " << S;
                EXPECT_EQ(B.Tev[S].ColorOut, A.Tev[S].ColorOut) << Name << " " << S;
                EXPECT_EQ(B.Tev[S].TexCoord, A.Tev[S].TexCoord) << Name << " " << S;
                EXPECT_EQ(B.Tev[S].TexMap, A.Tev[S].TexMap) << Name << " " << S;
                if (S + 1 < A.NumTevStages)
                {
                    EXPECT_EQ(std::vector<uint32_t>(B.Tev[S].AlphaIn, B.Tev[S].AlphaIn + 4),
                              std::vector<uint32_t>(A.Tev[S].AlphaIn, A.Tev[S].AlphaIn + 4)) << Name << " " << S;
                }
            }
            for (INT T = 0; T < A.NumTexGens; T++)
            {
                EXPECT_EQ(B.TexGens[T].Func, A.TexGens[T].Func) << Name << " " << T;
                EXPECT_EQ(B.TexGens[T].Src, A.TexGens[T].Src) << Name << " " << T;
            }
            EXPECT_EQ(B.BlendMode, A.BlendMode) << Name;
            EXPECT_EQ(B.BlendSrc, A.BlendSrc) << Name;
            EXPECT_EQ(B.BlendDst, A.BlendDst) << Name;
            EXPECT_EQ(B.AlphaComp0, A.AlphaComp0) << Name;
            EXPECT_EQ(B.AlphaRef0, A.AlphaRef0) << Name;
            EXPECT_EQ(B.bZUpdate, A.bZUpdate) << Name;
            EXPECT_EQ(B.ZFunc, A.ZFunc) << Name;
            for (INT Y : { 45, 80, 115 })
                for (INT X : { 45, 80, 115 })
                {
                    const GXColor P = Direct.Frame.At(X, Y), Q = Replayed.Frame.At(X, Y);
                    EXPECT_TRUE(P.r == Q.r && P.g == Q.g && P.b == Q.b)
                        << Name << " at " << X << ", " << Y << ": " << (int)P.r << "," << (int)P.g << "," << (int)P.b
                        << " against " << (int)Q.r << "," << (int)Q.g << "," << (int)Q.b;
                }
        }
    }
}
