/*=============================================================================
    RenderRoom.cpp: the map "RenderRoom", a room of the renderer's own
    ways of drawing the world. Its BSP holds three zones: the west one,
    where the player starts looking east, its north wall a mirror; the
    east one, seen through an open portal, lower, misted by its zone's
    fog and roofed by the sky, which is the third zone, a box of its own
    seen from its sky zone info. In them stand a box, a sign whose script
    draws on the player's canvas over the level (tiles, texts and an
    actor), lights that light the walls as
    they move and glow with coronas turned and directed, translucent
    sprites over one another, projectors casting onto the floor, and a
    portal drawn by script of a part of the player's view.
    Each show piece is tagged "Shown", so that the client names it and
    the rectangle it drew ("Shown <Actor> <What>: ..."); a bare room
    (SetContentBareRenderRoom) keeps them undrawn. A room lit by its lamp
    alone (SetContentLampRenderRoom) has a floor of one colour under its
    light-mapped lamp only, seen along the line under the lamp. A room of
    its floor alone (SetContentFloorRenderRoom) has a BSP of that one node.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "ContentScripts.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

const char* const ContentRenderRoomMap = "RenderRoom";

namespace
{
    UBOOL GBareRoom = 0;
    UBOOL GLampRoom = 0;
    UBOOL GFloorRoom = 0;
    // The flat ground the easel letters its name on.
    const FColor EaselGroundColor(30, 40, 60);

    const char* const SignClass = "RenderRoomSign";
    const char* const EaselClass = "RenderRoomEasel";
    const char* const PortalClass = "RenderRoomPortal";

    // The three zones: west [-1024, 0] and east [0, 1024] across Y
    // [-512, 512], the west 512 high and the east 256, and the sky's box
    // [2048, 2560] x [-256, 256] x [0, 512]. Zone 0 is the solid outside.
    const FLOAT WestX = -1024.0f, EastX = 1024.0f, HalfY = 512.0f, WestTop = 512.0f, EastTop = 256.0f;
    const FLOAT SkyX0 = 2048.0f, SkyX1 = 2560.0f, SkyHalfY = 256.0f, SkyTop = 512.0f;
    // Beyond this plane lies the sky's box, away from the east zone.
    const FLOAT SkySplitX = 1536.0f;
    const DWORD PF_Invisible = 0x00000001u, PF_FakeBackdrop = 0x00000080u, PF_Unlit = 0x00400000u,
                PF_Portal = 0x04000000u, PF_Mirrored = 0x20000000u;

    INT AddSurface(UModel* Model, const FVector& N, const FVector& U, const FVector& V, UMaterial* Material,
                   DWORD PolyFlags)
    {
        FBspSurf Surf;
        Surf.pBase = Model->Points.AddItem(FVector(0.0f, 0.0f, 0.0f));
        Surf.vNormal = Model->Vectors.AddItem(N);
        Surf.vTextureU = Model->Vectors.AddItem(U * (1.0f / 128.0f));
        Surf.vTextureV = Model->Vectors.AddItem(V * (1.0f / 128.0f));
        Surf.Plane = FPlane(N.X, N.Y, N.Z, 0.0f);
        Surf.LightMapScale = 32.0f;
        Surf.Material = Material;
        Surf.PolyFlags = PolyFlags;
        return Model->Surfs.AddItem(Surf);
    }

    // A node on Plane whose polygon is the axis-aligned rectangle of corners
    // A and B (equal in the plane's axis), wound to face along the normal.
    FBspNode FaceNode(UModel* Model, const FPlane& Plane, INT iSurf, const FVector& A, const FVector& B)
    {
        FBspNode Node;
        Node.Plane = Plane;
        Node.iSurf = iSurf;
        Node.iVertPool = Model->Verts.Num();
        FVector Corners[4];
        if (A.X == B.X)
            Corners[0] = A, Corners[1] = FVector(A.X, B.Y, A.Z), Corners[2] = B, Corners[3] = FVector(A.X, A.Y, B.Z);
        else if (A.Y == B.Y)
            Corners[0] = A, Corners[1] = FVector(B.X, A.Y, A.Z), Corners[2] = B, Corners[3] = FVector(A.X, A.Y, B.Z);
        else
            Corners[0] = A, Corners[1] = FVector(B.X, A.Y, A.Z), Corners[2] = B, Corners[3] = FVector(A.X, B.Y, A.Z);
        if ((((Corners[1] - Corners[0]) ^ (Corners[2] - Corners[1])) | FVector(Plane.X, Plane.Y, Plane.Z)) < 0.0f)
            Exchange(Corners[1], Corners[3]);
        for (const FVector& Corner : Corners)
            Model->Verts.AddItem(FVert{ Model->Points.AddItem(Corner), 0 });
        Node.NumVertices = 4;
        Node.ExclusiveSphereBound = FSphere(Corners, 4);
        return Node;
    }

    INT AddHull(UModel* Model, INT iNode, const FVector& Min, const FVector& Max)
    {
        const INT Start = Model->LeafHulls.AddItem(iNode);
        Model->LeafHulls.AddItem(INDEX_NONE);
        for (const FLOAT Bound : { Min.X, Min.Y, Min.Z, Max.X, Max.Y, Max.Z })
        {
            INT Bits;
            appMemcpy(&Bits, &Bound, sizeof(Bits));
            Model->LeafHulls.AddItem(Bits);
        }
        return Start;
    }

    struct FFace
    {
        FPlane  Plane;
        INT     iSurf;
        FVector A, B;
        FVector SolidMin, SolidMax;
    };

    void SetNode(UModel* Model, INT iNode, const FBspNode& Node)
    {
        while (Model->Nodes.Num() <= iNode)
            Model->Nodes.AddItem(FBspNode());
        Model->Nodes(iNode) = Node;
    }

    // A zone's faces as a chain from node First on: each node's back the
    // solid outside, its front the next, the last one's front the zone's leaf.
    void AddChain(UModel* Model, INT First, const FFace* Faces, INT Count, BYTE iZone)
    {
        for (INT f = 0; f < Count; f++)
        {
            FBspNode Node = FaceNode(Model, Faces[f].Plane, Faces[f].iSurf, Faces[f].A, Faces[f].B);
            const INT iNext = f + 1 < Count ? First + f + 1 : INDEX_NONE;
            Node.iBack = INDEX_NONE;
            Node.iFront = iNext;
            Node.iLeaf[0] = 0;
            Node.iLeaf[1] = iNext == INDEX_NONE ? iZone : INDEX_NONE;
            Node.iZone[0] = 0;
            Node.iZone[1] = iZone;
            Node.ZoneMask = 1ull | (1ull << iZone);
            Node.iCollisionBound = AddHull(Model, First + f, Faces[f].SolidMin, Faces[f].SolidMax);
            SetNode(Model, First + f, Node);
        }
    }

    FBspNode Splitter(FLOAT X, INT iBack, INT iFront, BYTE ZoneBack, BYTE ZoneFront)
    {
        FBspNode Split;
        Split.Plane = FPlane(1.0f, 0.0f, 0.0f, X);
        Split.iSurf = INDEX_NONE;
        Split.ExclusiveSphereBound = FSphere(FVector(X, 0.0f, 0.0f), 0.0f);
        Split.iBack = iBack;
        Split.iFront = iFront;
        Split.iZone[0] = ZoneBack;
        Split.iZone[1] = ZoneFront;
        Split.ZoneMask = (1ull << ZoneBack) | (1ull << ZoneFront);
        return Split;
    }

    UMaterial* RoomTexture(UPackage* Package, const char* Name)
    {
        return FindObject<UMaterial>(Package, Name);
    }

    // The floor's material: one plain colour in the room lit by its lamp alone.
    UMaterial* FloorTexture(UPackage* Package)
    {
        return RoomTexture(Package, GLampRoom ? "RoomPlain" : "RoomStone");
    }

    // A model's zones, a leaf each, its outside solid and its bounds round
    // its points.
    void FinishModel(UModel* Model, INT NumZones)
    {
        for (INT iZone = 0; iZone < NumZones; iZone++)
            Model->Leaves.AddItem(FLeaf{ iZone, INDEX_NONE, INDEX_NONE, INDEX_NONE, (QWORD)1 << iZone });
        Model->NumZones = NumZones;
        Model->RootOutside = 1;
        Model->BoundingBox = FBox(&Model->Points(0), Model->Points.Num());
        Model->BoundingSphere = FSphere(&Model->Points(0), Model->Points.Num());
    }

    UModel* BuildRenderRoom(UPackage* Package)
    {
        UModel* const Model = ConstructObject<UModel>(UModel::StaticClass(), Package, NAME_None, ObjectFlags_Transactional);
        UMaterial* const Stone = RoomTexture(Package, "RoomStone");
        UMaterial* const Brick = RoomTexture(Package, "RoomBrick");
        UMaterial* const Glass = RoomTexture(Package, "RoomGlass");
        UMaterial* const SkyWall = RoomTexture(Package, "RoomSkyWall");
        if (!Model || !Stone || !Brick || !Glass || !SkyWall)
            return nullptr;
        const FVector X(1.0f, 0.0f, 0.0f), Y(0.0f, 1.0f, 0.0f), Z(0.0f, 0.0f, 1.0f);
        const DWORD MirrorFlags = PF_Mirrored | PF_Invisible, SkyFlags = PF_FakeBackdrop;
        UMaterial* const FloorMaterial = FloorTexture(Package);
        if (!FloorMaterial)
            return nullptr;
        const INT Floor = AddSurface(Model, Z, X, Y, FloorMaterial, 0);
        const INT Ceiling = AddSurface(Model, -Z, X, Y, Brick, 0);
        const INT West = AddSurface(Model, X, Y, Z, Brick, 0);
        const INT South = AddSurface(Model, Y, X, Z, Brick, 0);
        const INT Mirror = AddSurface(Model, -Y, X, Z, Glass, MirrorFlags);
        const INT Lintel = AddSurface(Model, -X, Y, Z, Brick, 0);
        const INT EastFloor = AddSurface(Model, Z, X, Y, Stone, 0);
        const INT EastRoof = AddSurface(Model, -Z, X, Y, Brick, SkyFlags);
        // The east zone's far wall is tinted glass, drawn with the translucent things, sorted.
        UMaterial* const Tint = RoomTexture(Package, "RoomTint");
        if (!Tint)
            return nullptr;
        const INT EastWall = AddSurface(Model, -X, Y, Z, Tint, 0);
        const INT EastSouth = AddSurface(Model, Y, X, Z, Stone, 0);
        const INT EastNorth = AddSurface(Model, -Y, X, Z, Stone, 0);
        const INT SkyFloor = AddSurface(Model, Z, X, Y, SkyWall, 0), SkyRoof = AddSurface(Model, -Z, X, Y, SkyWall, 0);
        const INT SkyWest = AddSurface(Model, X, Y, Z, SkyWall, 0), SkyEast = AddSurface(Model, -X, Y, Z, SkyWall, 0);
        const INT SkySouth = AddSurface(Model, Y, X, Z, SkyWall, 0), SkyNorth = AddSurface(Model, -Y, X, Z, SkyWall, 0);

        // Node 0 splits west from east at the portal; node 1 the east zone from the sky's box.
        const FLOAT S = 256.0f, H = HalfY;
        const FFace WestFaces[] = {
            { FPlane(0, 0, 1, 0), Floor, FVector(WestX, -H, 0), FVector(0, H, 0), FVector(WestX, -H, -S), FVector(0, H, 0) },
            { FPlane(0, 0, -1, -WestTop), Ceiling, FVector(WestX, -H, WestTop), FVector(0, H, WestTop),
              FVector(WestX, -H, WestTop), FVector(0, H, WestTop + S) },
            { FPlane(1, 0, 0, WestX), West, FVector(WestX, -H, 0), FVector(WestX, H, WestTop),
              FVector(WestX - S, -H, 0), FVector(WestX, H, WestTop) },
            { FPlane(0, 1, 0, -H), South, FVector(WestX, -H, 0), FVector(0, -H, WestTop), FVector(WestX, -H - S, 0),
              FVector(0, -H, WestTop) },
            { FPlane(0, -1, 0, -H), Mirror, FVector(WestX, H, 0), FVector(0, H, WestTop), FVector(WestX, H, 0),
              FVector(0, H + S, WestTop) },
            // Above the east zone's roof the portal's plane is a wall.
            { FPlane(-1, 0, 0, 0), Lintel, FVector(0, -H, EastTop), FVector(0, H, WestTop), FVector(0, -H, EastTop),
              FVector(S, H, WestTop) },
        };
        const FFace EastFaces[] = {
            { FPlane(0, 0, 1, 0), EastFloor, FVector(0, -H, 0), FVector(EastX, H, 0), FVector(0, -H, -S), FVector(EastX, H, 0) },
            { FPlane(0, 0, -1, -EastTop), EastRoof, FVector(0, -H, EastTop), FVector(EastX, H, EastTop),
              FVector(0, -H, EastTop), FVector(EastX, H, EastTop + S) },
            { FPlane(-1, 0, 0, -EastX), EastWall, FVector(EastX, -H, 0), FVector(EastX, H, EastTop),
              FVector(EastX, -H, 0), FVector(EastX + S, H, EastTop) },
            { FPlane(0, 1, 0, -H), EastSouth, FVector(0, -H, 0), FVector(EastX, -H, EastTop), FVector(0, -H - S, 0),
              FVector(EastX, -H, EastTop) },
            { FPlane(0, -1, 0, -H), EastNorth, FVector(0, H, 0), FVector(EastX, H, EastTop), FVector(0, H, 0),
              FVector(EastX, H + S, EastTop) },
        };
        const FLOAT SH = SkyHalfY;
        const FFace SkyFaces[] = {
            { FPlane(0, 0, 1, 0), SkyFloor, FVector(SkyX0, -SH, 0), FVector(SkyX1, SH, 0), FVector(SkyX0, -SH, -S),
              FVector(SkyX1, SH, 0) },
            { FPlane(0, 0, -1, -SkyTop), SkyRoof, FVector(SkyX0, -SH, SkyTop), FVector(SkyX1, SH, SkyTop),
              FVector(SkyX0, -SH, SkyTop), FVector(SkyX1, SH, SkyTop + S) },
            { FPlane(1, 0, 0, SkyX0), SkyWest, FVector(SkyX0, -SH, 0), FVector(SkyX0, SH, SkyTop),
              FVector(SkyX0 - S, -SH, 0), FVector(SkyX0, SH, SkyTop) },
            { FPlane(-1, 0, 0, -SkyX1), SkyEast, FVector(SkyX1, -SH, 0), FVector(SkyX1, SH, SkyTop),
              FVector(SkyX1, -SH, 0), FVector(SkyX1 + S, SH, SkyTop) },
            { FPlane(0, 1, 0, -SH), SkySouth, FVector(SkyX0, -SH, 0), FVector(SkyX1, -SH, SkyTop),
              FVector(SkyX0, -SH - S, 0), FVector(SkyX1, -SH, SkyTop) },
            { FPlane(0, -1, 0, -SH), SkyNorth, FVector(SkyX0, SH, 0), FVector(SkyX1, SH, SkyTop), FVector(SkyX0, SH, 0),
              FVector(SkyX1, SH + S, SkyTop) },
        };
        const INT NumWest = ARRAY_COUNT(WestFaces), NumEast = ARRAY_COUNT(EastFaces), NumSky = ARRAY_COUNT(SkyFaces);
        const INT FirstWest = 2, FirstEast = FirstWest + NumWest, FirstSky = FirstEast + NumEast;
        SetNode(Model, 0, Splitter(0.0f, FirstWest, 1, 1, 2));
        SetNode(Model, 1, Splitter(SkySplitX, FirstEast, FirstSky, 2, 3));
        // A splitter's zone mask holds every zone below it: the sky's view,
        // in zone 3 alone, walks down through the root to its box.
        Model->Nodes(0).ZoneMask = 0xF;
        Model->Nodes(1).ZoneMask = 0xD;
        AddChain(Model, FirstWest, WestFaces, NumWest, 1);
        AddChain(Model, FirstEast, EastFaces, NumEast, 2);
        AddChain(Model, FirstSky, SkyFaces, NumSky, 3);
        FinishModel(Model, 4);
        Model->Zones[1].Connectivity = Model->Zones[2].Connectivity = 0x6;
        Model->Zones[3].Connectivity = 0x8;
        return Model;
    }

    // The room's floor alone, unlit: a model of one node, the west floor,
    // its front the west zone and its back the solid outside.
    UModel* BuildFloorRoom(UPackage* Package)
    {
        UModel* const Model = ConstructObject<UModel>(UModel::StaticClass(), Package, NAME_None, ObjectFlags_Transactional);
        UMaterial* const FloorMaterial = FloorTexture(Package);
        if (!Model || !FloorMaterial)
            return nullptr;
        const FVector X(1.0f, 0.0f, 0.0f), Y(0.0f, 1.0f, 0.0f), Z(0.0f, 0.0f, 1.0f);
        const INT Floor = AddSurface(Model, Z, X, Y, FloorMaterial, PF_Unlit);
        const FFace Face = { FPlane(0, 0, 1, 0), Floor, FVector(WestX, -HalfY, 0), FVector(0, HalfY, 0),
                             FVector(WestX, -HalfY, -256.0f), FVector(0, HalfY, 0) };
        AddChain(Model, 0, &Face, 1, 1);
        FinishModel(Model, 2);
        return Model;
    }

    // The portal between the west and east zones: its polygon the east
    // zone's cross-section, held by a brush that nothing moves, so it is
    // always open.
    UBOOL AddPortal(UPackage* Package, ULevel* Level, ABrush* Brush)
    {
        UModel* const Model = Level->Model;
        UModel* const Shape = ConstructObject<UModel>(UModel::StaticClass(), Package, NAME_None, ObjectFlags_Transactional);
        UPolys* const Polys = ConstructObject<UPolys>(UPolys::StaticClass(), Package, NAME_None, ObjectFlags_Transactional);
        if (!Shape || !Polys)
            return 0;
        FPoly Portal;
        Portal.Init();
        Portal.Normal = FVector(1.0f, 0.0f, 0.0f);
        Portal.Vertex[0] = FVector(0.0f, HalfY, 0.0f);
        Portal.Vertex[1] = FVector(0.0f, HalfY, EastTop);
        Portal.Vertex[2] = FVector(0.0f, -HalfY, EastTop);
        Portal.Vertex[3] = FVector(0.0f, -HalfY, 0.0f);
        Portal.NumVertices = 4;
        Polys->Element.AddItem(Portal);
        Shape->Polys = Polys;
        Brush->Brush = Shape;
        const INT iPortal = AddSurface(Model, Portal.Normal, FVector(0.0f, 1.0f, 0.0f), FVector(0.0f, 0.0f, 1.0f),
                                       nullptr, PF_Portal | PF_Invisible);
        Model->Surfs(iPortal).Actor = Brush;
        Model->Surfs(iPortal).iBrushPoly = 0;
        Model->Nodes(0).iSurf = iPortal;
        Model->Nodes(0).ExclusiveSphereBound = FSphere(&Portal.Vertex[0], Portal.NumVertices);
        return 1;
    }

    struct FRoomActor
    {
        const char* Class;
        FLOAT X, Y, Z;
        const char* Properties;
        const char* Bare;       // what the bare room sets instead: it keeps the actor undrawn
        const char* Lamp;       // what the room lit by its lamp alone sets instead
    };

    const char* const Hidden = "DrawType=0";
    const char* const NoCorona = "bCorona=False";
    const char* const NoProjection = "ProjTexture=None";
    const char* const Dark = "LightBrightness=0.0";
    // The player of the room lit by its lamp alone stands west of the lamp,
    // looking east along the line under it: the floor under the lamp lies
    // 450 ahead, near the horizon, and the floor at the player's feet,
    // farther from the lamp, low in the view.
    const FVector LampViewStart(-950.0f, 100.0f, 64.0f);
    // Show pieces collide with nothing, so that nothing stops where they stand.
    #define ROOM_PIECE "Tag=Shown|bCollideActors=False|bBlockActors=False|bBlockPlayers=False|"

    // Every actor but the zone infos and the portal's brush, after the level info.
    // The player starts in the west zone's south-west, looking north-east
    // along the mirror, past the box to the portal and the east zone.
    const FRoomActor RoomActors[] = {
        { "PlayerStart", -900.0f, -300.0f, 64.0f, "Rotation=(Yaw=2730)", nullptr, "Rotation=(Yaw=0)" },
        // A box of the crate's mesh, lit by the lights that reach it.
        { "StaticMeshActor", -250.0f, -80.0f, 160.0f,
          ROOM_PIECE "DrawType=8|StaticMesh=StaticMesh'RenderRoom.CrateBox'|Rotation=(Yaw=24576)|"
          "Skins=(Texture'RenderRoom.RoomGlow')|bUseDynamicLights=True", Hidden },
        // The sign whose script draws on the canvas over the level, where it stands.
        { SignClass, -500.0f, 200.0f, 240.0f,
          ROOM_PIECE "DrawType=1|Texture=Texture'RenderRoom.RoomGlass'|DrawScale=2.0|Physics=0|bScriptPostRender=True|"
          "LifeSpan=0.0|Lettering=Font'Engine.DefaultFont'|Picture=Texture'RenderRoom.RoomGlass'|Second=Texture'RenderRoom.RoomGlow'", Hidden },
        // The easel: a sign whose script draws through the canvas's natives
        // called by name (stretched, scaled, justified and partly stretched
        // tiles, a justified text, itself as a screen actor and clipped) and keeps what its conversions and wrapping found.
        { EaselClass, -450.0f, -40.0f, 200.0f,
          ROOM_PIECE "DrawType=1|Texture=Texture'RenderRoom.RoomGlow'|DrawScale=1.0|Physics=0|bScriptPostRender=True|"
          "LifeSpan=0.0|DrawColor=(R=255,G=200,B=120,A=255)|Lettering=Font'Engine.DefaultFont'|Picture=Texture'RenderRoom.RoomGlass'|Second=Texture'RenderRoom.RoomGlow'|"
          "Ground=Texture'RenderRoom.RoomFlat'", Hidden },
        // A box of the tinted glass, drawn with the translucent things, its
        // triangles sorted back to front.
        { "StaticMeshActor", -350.0f, -250.0f, 60.0f,
          ROOM_PIECE "DrawType=8|StaticMesh=StaticMesh'RenderRoom.CrateBox'|Rotation=(Yaw=4096)|DrawScale=0.6|"
          "Skins=(FinalBlend'RenderRoom.RoomTint')", Hidden },
        // The player's lens: a small sign that lays the overlay over the
        // player's view and has the HUD draw a line across the west zone.
        { SignClass, -700.0f, -150.0f, 200.0f,
          "DrawType=1|Texture=Texture'RenderRoom.RoomGlow'|DrawScale=0.25|Physics=0|bScriptPostRender=True|"
          "LifeSpan=0.0|bCollideActors=False|bBlockActors=False|bBlockPlayers=False|"
          "DrawColor=(R=60,G=255,B=120,A=255)|Overlay=CameraOverlay'RenderRoom.RoomLens'", nullptr, "Overlay=None" },
        // Lights: a steady one by the west floor that moves the walls' light
        // with it (dynamic), a corona turning as it is looked at, a
        // directional corona facing the player, and a flat one lying
        // oriented like a coin; the east zone's lamp under its fog.
        { "Light", -600.0f, -100.0f, 120.0f,
          "LightType=1|LightBrightness=255.0|LightRadius=24.0|LightHue=30|LightSaturation=80|bDynamicLight=True|"
          "bMovable=True|bStatic=False|LightGroup01_DefaultBSP=True", nullptr, Dark },
        { "Light", -300.0f, 300.0f, 380.0f,
          ROOM_PIECE "LightType=1|LightBrightness=200.0|LightRadius=64.0|bCorona=True|"
          "Skins=(Texture'RenderRoom.RoomGlow')|CoronaRotation=0.5|CoronaRotationOffset=4096.0|"
          "MaxCoronaSize=120.0|MinCoronaSize=8.0|DrawScale=0.5", NoCorona },
        // (The directional one's line of sight ends in the player's pawn,
        // which hides it: it is not among the pieces checked.)
        { "Light", -150.0f, -350.0f, 300.0f,
          "bCollideActors=False|LightType=1|LightBrightness=200.0|LightRadius=64.0|bCorona=True|bDirectionalCorona=True|"
          "Rotation=(Yaw=32768)|Skins=(Texture'RenderRoom.RoomGlow')|MaxCoronaSize=120.0|DrawScale=0.5", NoCorona },
        { "Light", -200.0f, 150.0f, 60.0f,
          ROOM_PIECE "LightType=1|LightBrightness=200.0|LightRadius=64.0|bCorona=True|"
          "DrawScale3D=(X=1.0,Y=0.5,Z=1.0)|Rotation=(Pitch=0,Yaw=16384,Roll=16384)|Skins=(Texture'RenderRoom.RoomGlow')|"
          "MaxCoronaSize=120.0|DrawScale=0.5", NoCorona },
        { "Light", 500.0f, 0.0f, 180.0f,
          "LightType=1|LightEffect=1|LightBrightness=255.0|LightRadius=30.0|LightHue=150|LightSaturation=60|"
          "bDynamicLight=True|LightGroup01_DefaultBSP=True", nullptr, Dark },
        // The lamp the west zone's light maps were baked from: static, it
        // lights them through its bitmaps (AddLightMaps). Lit alone, it
        // shines at half brightness, so that the floor under it stays below
        // the light maps' top, and its curve is not 0, so that the curve
        // shapes its falloff.
        { "Light", -500.0f, 100.0f, 250.0f,
          "Tag=LightMapLamp|LightType=1|LightBrightness=255.0|LightRadius=96.0|LightHue=40|LightSaturation=160", nullptr,
          "LightBrightness=128.0|LightrAttenuationCurve=16" },
        // Translucent, additive and modulated sprites over one another, drawn back to front.
        { "Decoration", -350.0f, 60.0f, 100.0f,
          ROOM_PIECE "DrawType=1|Texture=Texture'RenderRoom.RoomGlow'|DrawScale=3.0|Style=3", Hidden },
        { "Decoration", -380.0f, 90.0f, 120.0f,
          ROOM_PIECE "DrawType=1|Texture=Texture'RenderRoom.RoomGlass'|DrawScale=3.0|Style=6", Hidden },
        // A projector with a gradient, seen through the portal on the east
        // floor, and one of a field of view on the west floor.
        { "Projector", 300.0f, -150.0f, 200.0f,
          ROOM_PIECE "Rotation=(Pitch=-16384)|DrawScale=1.5|MaxTraceDistance=300|ProjTexture=Texture'RenderRoom.RoomGlow'|"
          "bProjectOnBSP=True|bClipBSP=True|bGradient=True|bGradientFade=True|FrameBufferBlendingOp=2", NoProjection },
        { "Projector", -550.0f, -250.0f, 200.0f,
          ROOM_PIECE "Rotation=(Pitch=-16384)|DrawScale=1.0|FOV=40|MaxTraceDistance=300|"
          "ProjTexture=Texture'RenderRoom.RoomGlass'|bProjectOnBSP=True|bClipBSP=True|bProjectOnUnlit=True|"
          "bProjectOnBackfaces=True|FrameBufferBlendingOp=1", NoProjection },
        // An occluder standing in the east zone: what it hides behind it is not drawn.
        { "AntiPortalActor", 700.0f, 250.0f, 100.0f,
          "DrawType=11|bCollideActors=False|bBlockActors=False|AntiPortal=ConvexVolume'RenderRoom.RoomOccluder'", nullptr },
        // The portal: a small sprite high in the west zone whose script draws
        // a portal over the floor right of the gun, of what its camera sees
        // from the player's eyes turned left and a little up: part of the
        // player's own view, nearer the mirror.
        { PortalClass, -300.0f, 100.0f, 300.0f,
          "DrawType=1|Texture=Texture'RenderRoom.RoomGlass'|DrawScale=0.25|Physics=0|bScriptPostRender=True|"
          "LifeSpan=0.0|bCollideActors=False|bBlockActors=False|bBlockPlayers=False", Hidden },
        // Something in the sky's box for the sky view to show: a big sprite.
        { "Decoration", 2500.0f, 0.0f, 400.0f,
          ROOM_PIECE "DrawType=1|Texture=Texture'RenderRoom.RoomGlow'|DrawScale=8.0|Style=1", Hidden },
        // Two small sprites in the east zone, seen through the portal on
        // either side of the west zone's fog end as the player looks: the
        // near one drawn, the far one (past the east zone's fog end too, in
        // its fog's colour over the fogged glass if it were drawn) not.
        { "Decoration", 100.0f, -150.0f, 80.0f,
          ROOM_PIECE "DrawType=1|Texture=Texture'RenderRoom.RoomGlow'|DrawScale=1.0|Style=1", Hidden },
        { "Decoration", 950.0f, 150.0f, 100.0f,
          ROOM_PIECE "DrawType=1|Texture=Texture'RenderRoom.RoomGlow'|DrawScale=0.5|Style=1", Hidden },
    };
    #undef ROOM_PIECE

    UBOOL MakeRoomMaterials(UPackage* Package)
    {
        UTexture* const Stone = MakeCellTexture(Package, "RoomStone", FColor(150, 150, 140), FColor(90, 90, 100), 4, 1);
        UTexture* const Brick = MakeCellTexture(Package, "RoomBrick", FColor(170, 70, 50), FColor(120, 110, 100), 2, 0);
        UTexture* const Glass = MakeCellTexture(Package, "RoomGlass", FColor(80, 200, 230), FColor(230, 240, 255), 8, 1);
        UTexture* const Sky = MakeCellTexture(Package, "RoomSkyWall", FColor(60, 90, 200), FColor(240, 180, 60), 4, 0);
        UTexture* const Glow = MakeCellTexture(Package, "RoomGlow", FColor(255, 230, 120), FColor(255, 120, 40), 4, 1);
        // The floor of the room lit by its lamp alone: one colour, so that its
        // shade is the light map's alone.
        if (GLampRoom && !MakeCellTexture(Package, "RoomPlain", FColor(200, 200, 200), FColor(200, 200, 200), 4, 0))
            return 0;
        // The easel's ground for its lettering: one colour all over.
        UTexture* const Flat = MakeCellTexture(Package, "RoomFlat", EaselGroundColor, EaselGroundColor, 4, 0);
        // The lens's overlay: the glow added over the whole view, faintly.
        UFinalBlend* const Warm = ConstructObject<UFinalBlend>(UFinalBlend::StaticClass(), Package,
                                                               FName("RoomWarm", FNAME_Add), ObjectFlags_Public);
        UCameraOverlay* const Lens = ConstructObject<UCameraOverlay>(UCameraOverlay::StaticClass(), Package,
                                                                     FName("RoomLens", FNAME_Add), ObjectFlags_Public);
        if (!Warm || !Lens || !SetContentProperties(Warm, "Material=Texture'RenderRoom.RoomGlow'|FrameBufferBlending=6")
            || !SetContentProperties(Lens, "OverlayMaterial=FinalBlend'RenderRoom.RoomWarm'|"
                                           "OverlayColor=(R=36,G=30,B=20,A=255)|Alpha=1.0"))
            return 0;
        UFinalBlend* const Tint = ConstructObject<UFinalBlend>(UFinalBlend::StaticClass(), Package,
                                                               FName("RoomTint", FNAME_Add), ObjectFlags_Public);
        UConvexVolume* const Occluder = MakeBoxVolume(Package, FVector(16.0f, 64.0f, 64.0f));
        if (!Stone || !Brick || !Glass || !Sky || !Glow || !Flat || !Tint || !Occluder
            || !SetContentProperties(Tint, "Material=Texture'RenderRoom.RoomGlass'|FrameBufferBlending=2|TwoSided=True"))
            return 0;
        Occluder->SetFlags(ObjectFlags_Public);
        Occluder->Rename("RoomOccluder", Package);
        return MakeCrateMesh(Package, Stone) != nullptr;
    }

    ALevelInfo* PlaceRoomActors(UPackage* Package, ULevel* Level)
    {
        ALevelInfo* const Info = Cast<ALevelInfo>(PlaceContentActor(
            Level, "LevelInfo", FVector(0.0f, 0.0f, 0.0f),
            "AmbientBrightness=64|AmbientSaturation=255|DefaultGameType=GameContent.SPGameInfo|Title=RenderRoom"));
        if (!Info)
            return nullptr;
        // The zones: the west one with a fog that starts past its own walls,
        // the east one in fog with the sky over it, the sky's. Seen from the
        // west one, each zone's things take their own zone's fog, and what
        // lies past the west one's fog end is not drawn. The two fogs' colours
        // differ, so a thing drawn in the wrong zone's fog shows.
        AZoneInfo* const WestZone = Cast<AZoneInfo>(PlaceContentActor(
            Level, "ZoneInfo", FVector(-512.0f, 0.0f, 256.0f),
            "AmbientBrightness=64|AmbientSaturation=255|bDistanceFog=True|DistanceFogStart=1740.0|"
            "DistanceFogEnd=1750.0|DistanceFogColor=(R=90,G=40,B=30,A=255)|bFogPerZone=True"));
        AZoneInfo* const EastZone = Cast<AZoneInfo>(PlaceContentActor(
            Level, "ZoneInfo", FVector(512.0f, 0.0f, 128.0f),
            "AmbientBrightness=64|AmbientSaturation=255|bDistanceFog=True|DistanceFogStart=100.0|"
            "DistanceFogEnd=1400.0|DistanceFogColor=(R=170,G=180,B=220,A=255)|bFogPerZone=True"));
        ASkyZoneInfo* const SkyZone = Cast<ASkyZoneInfo>(
            PlaceContentActor(Level, "SkyZoneInfo", FVector(2304.0f, 0.0f, 128.0f), "Rotation=(Yaw=8192)"));
        ABrush* const Brush = Cast<ABrush>(
            PlaceContentActor(Level, "Brush", FVector(0.0f, 0.0f, 0.0f), "bHidden=True|bCollideActors=False|bBlockActors=False"));
        if (!WestZone || !EastZone || !SkyZone || !Brush)
            return nullptr;
        EastZone->SkyZone = SkyZone;
        UModel* const Model = Level->Model;
        Model->Zones[1].ZoneActor = WestZone;
        Model->Zones[2].ZoneActor = EastZone;
        Model->Zones[3].ZoneActor = SkyZone;
        if (!GFloorRoom && !AddPortal(Package, Level, Brush))
            return nullptr;
        for (const FRoomActor& Row : RoomActors)
        {
            const UBOOL bLampStart = GLampRoom && std::strcmp(Row.Class, "PlayerStart") == 0;
            const FVector At = bLampStart ? LampViewStart : FVector(Row.X, Row.Y, Row.Z);
            AActor* const Actor = PlaceContentActor(Level, Row.Class, At, Row.Properties);
            if (!Actor || (GBareRoom && Row.Bare && !SetContentProperties(Actor, Row.Bare))
                || (GLampRoom && Row.Lamp && !SetContentProperties(Actor, Row.Lamp)))
                return nullptr;
        }
        return Info;
    }
}

namespace
{
    // The navigation network over the room, by the engine's path builder, as
    // the other maps have theirs: the player's start is found on it. What
    // the build makes besides (its scout) is not part of the map.
    void BuildRoomNetwork(ULevel* Level)
    {
        ALevelInfo* const Info = Level->GetLevelInfo();
        APhysicsVolume* const Volume = Info->PhysicsVolume;
        const INT Placed = Level->Actors.Num();
        Level->ModelChecks = new FModelChecks(Level->Model);
        Level->SetActorCollision(1);
        BuildLevelPaths(Level);
        Level->SetActorCollision(0);
        delete Level->ModelChecks;
        Level->ModelChecks = nullptr;
        for (INT i = Placed; i < Level->Actors.Num(); i++)
            if (AActor* const Made = Level->Actors(i))
                Made->SetFlags(ObjectFlags_Transient);
        for (AActor* Gone = Level->FirstDeleted; Gone; Gone = Gone->Deleted)
            Gone->SetFlags(ObjectFlags_Transient);
        if (Level->Actors.Num() > Placed)
            Level->Actors.Remove(Placed, Level->Actors.Num() - Placed);
        Info->PhysicsVolume = Volume;
    }
}

namespace
{
    // The west zone's floor and west wall carry light maps of 32 texels a
    // side (one every 32 units; the wall's 16 high) on one page, baked from
    // the lamp: every texel lit but a shadowed square on the floor
    // under the box. The page is composed from them when first drawn.
    struct FBakedMap
    {
        INT     iNode;
        INT     SizeX, SizeY, OffsetY;
        FVector Base, StepX, StepY;
    };

    UBOOL AddLightMaps(ULevel* Level)
    {
        UModel* const Model = Level->Model;
        AActor* Lamp = nullptr;
        for (INT i = 0; i < Level->Actors.Num() && !Lamp; i++)
            if (Level->Actors(i) && Level->Actors(i)->Tag == FName("LightMapLamp", FNAME_Find))
                Lamp = Level->Actors(i);
        if (!Lamp)
            return 0;
        const INT FirstWest = 2;
        const FBakedMap Maps[] = {
            // Floor (X from -1024, Y from -512) and west wall (Y from -512, Z from 0).
            { FirstWest + 0, 32, 32, 0, FVector(WestX, -HalfY, 0.0f), FVector(32.0f, 0.0f, 0.0f), FVector(0.0f, 32.0f, 0.0f) },
            { FirstWest + 2, 32, 16, 32, FVector(WestX, -HalfY, 0.0f), FVector(0.0f, 32.0f, 0.0f), FVector(0.0f, 0.0f, 32.0f) },
        };
        FLightMapTexture Page;
        Page.Level = Level;
        Page.Revision = 1;
        for (const FBakedMap& Baked : Maps)
        {
            FBspNode& Node = Model->Nodes(Baked.iNode);
            FLightMap Map;
            Map.Level = Level;
            Map.iTexture = 0;
            Map.iSurf = Node.iSurf;
            Map.iZone = 1;
            Map.OffsetX = 0;
            Map.OffsetY = Baked.OffsetY;
            Map.SizeX = Baked.SizeX;
            Map.SizeY = Baked.SizeY;
            Map.Revision = 1;
            // World to texels: along each step, one texel per 32 units from the base.
            const FVector U = Baked.StepX / Baked.StepX.SizeSquared(), V = Baked.StepY / Baked.StepY.SizeSquared();
            Map.WorldToLightMap = FMatrix(FPlane(U.X, V.X, 0.0f, 0.0f), FPlane(U.Y, V.Y, 0.0f, 0.0f),
                                          FPlane(U.Z, V.Z, 0.0f, 0.0f),
                                          FPlane(-(Baked.Base | U), -(Baked.Base | V), 0.0f, 1.0f));
            Map.LightMapBase = Baked.Base;
            Map.LightMapX = Baked.StepX;
            Map.LightMapY = Baked.StepY;
            FLightBitmap Bitmap;
            Bitmap.LightActor = Lamp;
            Bitmap.SizeX = Baked.SizeX;
            Bitmap.SizeY = Baked.SizeY;
            Bitmap.Stride = (Baked.SizeX + 7) / 8;
            Bitmap.MaxX = Baked.SizeX - 1;
            Bitmap.MaxY = Baked.SizeY - 1;
            for (INT y = 0; y < Baked.SizeY; y++)
                for (INT b = 0; b < Bitmap.Stride; b++)
                {
                    BYTE Bits = 0xFF;
                    for (INT k = 0; k < 8; k++)
                    {
                        const INT x = b * 8 + k;
                        // The floor's shadowed square, under the box (texels 22-26 across, 11-15 down).
                        if (Baked.OffsetY == 0 && x >= 22 && x <= 26 && y >= 11 && y <= 15)
                            Bits &= (BYTE)~(1 << k);
                    }
                    Bitmap.Bits.AddItem(Bits);
                }
            Map.Bitmaps.AddItem(Bitmap);
            Node.iLightMap = Model->LightMaps.AddItem(Map);
            Page.LightMaps.AddItem(Node.iLightMap);
        }
        Model->LightMapTextures.AddItem(Page);
        return 1;
    }
}

void SetContentBareRenderRoom(UBOOL bBare)
{
    GBareRoom = bBare;
}

void SetContentLampRenderRoom(UBOOL bLamp)
{
    GLampRoom = bLamp;
}

void SetContentFloorRenderRoom(UBOOL bFloor)
{
    GFloorRoom = bFloor;
}

UBOOL WriteRenderRoom(std::vector<FContentFile>& Written)
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentRenderRoomMap);
    if (!Package)
        return 0;
    Package->PackageFlags |= 0x100;     // its textures' texels already in the console's layout
    ULevel* const Level = ConstructObject<ULevel>(ULevel::StaticClass(), Package, FName("MyLevel", FNAME_Add),
                                                  ObjectFlags_Public | ObjectFlags_Standalone | ObjectFlags_Transactional);
    if (!Level || !MakeRoomMaterials(Package)
        || !(Level->Model = GFloorRoom ? BuildFloorRoom(Package) : BuildRenderRoom(Package)))
        return 0;
    if (!PlaceRoomActors(Package, Level))
    {
        GWarn->Logf("Map %s: its actors were not placed", ContentRenderRoomMap);
        return 0;
    }
    if (!GFloorRoom && !AddLightMaps(Level))
        return 0;
    // The sections follow the zones' fog, which their zone infos give, and the light maps' page.
    Level->Model->BuildRenderData();
    BuildRoomNetwork(Level);
    for (INT i = 0; i < Level->Actors.Num(); i++)
        if (AActor* const Actor = Level->Actors(i))
            Actor->bNoDelete = !Actor->IsA(APawn::StaticClass()) && !Actor->IsA(AController::StaticClass());
    const FString Path = FString::Printf("../Maps/%s.%s", ContentRenderRoomMap, ContentMapExt);
    if (!UObject::SavePackage(Package, Level, 0, *Path, GWarn, nullptr))
        return 0;
    Written.push_back({ ContentRenderRoomMap, *Path });
    return 1;
}

/*-----------------------------------------------------------------------------
    The room's scripts.
-----------------------------------------------------------------------------*/

namespace
{
    using namespace ContentScript;

    // Code with fresh labels for its contexts.
    class FCode
    {
    public:
        using FExpr = std::function<void()>;
        FScriptAssembler A;

        // Object.Member, the member (or call) of Size bytes written by Member.
        void Of(const FExpr& Object, BYTE Size, const FExpr& Member)
        {
            const std::string End = "k" + std::to_string(Count++);
            A.Context();
            Object();
            A.ContextMember(End.c_str(), Size);
            Member();
            A.Label(End.c_str());
        }

    private:
        INT Count = 0;
    };

    UProperty* Field(UStruct* Owner, const char* Name)
    {
        return RequiredField(Owner, Name);
    }

    // Class's own properties: a Color "DrawColor" of the given default and
    // the materials "Picture" and "Second", which the map's actors name,
    // "bBusy", set while its drawing runs, the font "Lettering" (naming
    // one loads it with the map) and the camera effect "Overlay".
    struct FRoomProperties
    {
        UProperty* Color;
        UProperty* Picture;
        UProperty* Second;
        UProperty* Busy;
        UProperty* Overlay;
    };

    FRoomProperties AddRoomProperties(UClass* Class, const char* Color)
    {
        UField** Tail = &Class->Children;
        while (*Tail)
            Tail = &(*Tail)->Next;
        const auto Add = [&](UProperty* Property) {
            *Tail = Property;
            Tail = &Property->Next;
            return Property;
        };
        UStructProperty* const DrawColor = NewField<UStructProperty>(Class, "DrawColor");
        DrawColor->Struct = TNativeStruct<FColor>::Get();
        Add(DrawColor);
        UObjectProperty* const Picture = NewField<UObjectProperty>(Class, "Picture");
        Picture->PropertyClass = UMaterial::StaticClass();
        Add(Picture);
        UObjectProperty* const Second = NewField<UObjectProperty>(Class, "Second");
        Second->PropertyClass = UMaterial::StaticClass();
        Add(Second);
        UBoolProperty* const Busy = NewField<UBoolProperty>(Class, "bBusy");
        Add(Busy);
        UObjectProperty* const Lettering = NewField<UObjectProperty>(Class, "Lettering");
        Lettering->PropertyClass = UFont::StaticClass();
        Add(Lettering);
        UObjectProperty* const Overlay = NewField<UObjectProperty>(Class, "Overlay");
        Overlay->PropertyClass = UCameraEffect::StaticClass();
        Add(Overlay);
        *Tail = nullptr;
        FArchive NoArchive;
        Class->Link(NoArchive, 1);
        UObject::InitClassDefaultObject(Class, 1);
        SetDefault(Class, "DrawColor", Color);
        return { DrawColor, Picture, Second, Busy, Overlay };
    }

    // The HUD's by-name native that draws one line in the world.
    UFunction* DeclareHudLine()
    {
        UClass* const Hud = AHUD::StaticClass();
        if (UFunction* const Declared = FindField<UFunction>(Hud, "Draw3DLine"))
            return Declared;
        FFunctionBuilder F(Hud, "Draw3DLine", FunctionFlags_Native);
        for (const char* Name : { "Start", "End" })
            F.Add<UStructProperty>(Name, In)->Struct = TNativeStruct<FVector>::Get();
        F.Add<UStructProperty>("LineColor", In)->Struct = TNativeStruct<FColor>::Get();
        return F.Finish();
    }

    const INT N_StrLen = UCanvasNatives::StrLen, N_DrawText = UCanvasNatives::DrawText,
              N_DrawTile = UCanvasNatives::DrawTile, N_DrawActor = UCanvasNatives::DrawActor,
              N_DrawTileClipped = UCanvasNatives::DrawTileClipped, N_DrawTextClipped = UCanvasNatives::DrawTextClipped,
              N_TextSize = UCanvasNatives::TextSize;

    // RenderRoomSign: a sign whose PostRender2D draws on the player's
    // canvas through its numbered natives: tiles of its two pictures, a
    // clipped text and its name, and itself as an actor over the view.
    void MakeSignClass(UPackage* Package)
    {
        UClass* const Canvas = UCanvas::StaticClass();
        UClass* const Sign = MakeScriptClass(Package, SignClass, AProjectile::StaticClass());
        const FRoomProperties Own = AddRoomProperties(Sign, "(R=255,G=230,B=90,A=255)");
        FFunctionBuilder F(Sign, "PostRender2D", 0);
        UProperty* const C0 = F.AddObject("C", Canvas, In);
        F.Add<UFloatProperty>("ScreenLocX", In);
        F.Add<UFloatProperty>("ScreenLocY", In);
        UProperty* const XL = F.Add<UFloatProperty>("XL", Local);
        UProperty* const YL = F.Add<UFloatProperty>("YL", Local);
        UProperty* const PC = F.AddObject("PC", APlayerController::StaticClass(), Local);
        UFunction* const Function = F.Finish();
        FCode C;
        FScriptAssembler& A = C.A;
        const auto OnCanvas = [&](BYTE Size, const FCode::FExpr& Member) { C.Of([&] { A.Local(C0); }, Size, Member); };
        // A sign with an overlay is the player's lens instead: it puts the
        // overlay among each player's camera effects, once, and has the
        // player's HUD draw a line across the room.
        UClass* const Player = APlayerController::StaticClass();
        UFunction* const Line = DeclareHudLine();
        const INT N_NotEqualObject = UObjectNatives::NotEqual_ObjectObject,
                  N_EqualEqualInt = UObjectNatives::EqualEqual_IntInt, N_DynamicActors = AActorNatives::DynamicActors;
        UProperty* const Effects = Field(Player, "CameraEffects");
        A.JumpIfNot("Sign").Native(N_NotEqualObject).Instance(Own.Overlay).NoObject().EndParms();
        A.Op(EX_Iterator).Native(N_DynamicActors).ObjectConst(Player).Local(PC).NameConst(NAME_None).EndParms();
        A.WordTo("Pop");
        A.JumpIfNot("Line").Native(N_EqualEqualInt);
        C.Of([&] { A.Local(PC); }, sizeof(INT), [&] { A.Op(EX_DynArrayLength).Instance(Effects); });
        A.IntZero().EndParms();
        A.Let();
        C.Of([&] { A.Local(PC); }, sizeof(UObject*), [&] { A.Op(EX_DynArrayElement).IntZero().Instance(Effects); });
        A.Instance(Own.Overlay);
        A.Label("Line");
        A.JumpIfNot("Next").Native(N_NotEqualObject);
        C.Of([&] { A.Local(PC); }, sizeof(UObject*), [&] { A.Instance(Field(Player, "myHUD")); });
        A.NoObject().EndParms();
        C.Of([&] { C.Of([&] { A.Local(PC); }, sizeof(UObject*), [&] { A.Instance(Field(Player, "myHUD")); }); }, 0,
             [&] {
                 A.Final(Line).VectorConst(-300.f, -250.f, 10.f).VectorConst(-300.f, 250.f, 300.f).Instance(Own.Color)
                     .EndParms();
             });
        A.Label("Next").Op(EX_IteratorNext);
        A.Label("Pop").Op(EX_IteratorPop);
        A.Return().Nothing();
        A.Label("Sign");
        // The views it draws draw the sign again: they find it busy.
        A.JumpIfNot("Draw").BoolVar(EX_InstanceVariable, Own.Busy);
        A.Return().Nothing();
        A.Label("Draw").LetBool().BoolVar(EX_InstanceVariable, Own.Busy).True();
        // From the cursor on, in the canvas's colour and font: the glass's
        // tile, its text's sizes, a clipped tile and text, and the text.
        OnCanvas(0, [&] {
            A.Native(N_DrawTile).Instance(Own.Picture).FloatConst(64.f).FloatConst(32.f).FloatConst(0.f).FloatConst(0.f)
                .FloatConst(16.f).FloatConst(8.f).EndParms();
        });
        OnCanvas(0, [&] { A.Native(N_StrLen).StringConst("SIGN").Local(XL).Local(YL).EndParms(); });
        OnCanvas(0, [&] { A.Native(N_TextSize).StringConst("SIGN").Local(XL).Local(YL).EndParms(); });
        OnCanvas(0, [&] {
            A.Native(N_DrawTileClipped).Instance(Own.Second).FloatConst(64.f).FloatConst(24.f).FloatConst(0.f)
                .FloatConst(0.f).FloatConst(16.f).FloatConst(16.f).EndParms();
        });
        OnCanvas(0, [&] { A.Native(N_DrawTextClipped).StringConst("CLIPPED").False().EndParms(); });
        OnCanvas(0, [&] { A.Native(N_DrawText).StringConst("SIGN").True().EndParms(); });
        // The sign drawn once more as an actor over the view.
        OnCanvas(0, [&] { A.Native(N_DrawActor).Self().False().False().FloatConst(60.f).EndParms(); });
        A.LetBool().BoolVar(EX_InstanceVariable, Own.Busy).False();
        A.Return().Nothing();
        A.Into(Function);
    }
}

namespace
{
    // The canvas's fields in declaration order, reflected where its members
    // are, so that its script class, and with it the declarations of the
    // natives its script calls by name, is written to the engine's package
    // and loads over the registered class. The font names' defaults stay
    // empty: a canvas's construction sets them.
    void DescribeCanvas()
    {
        UClass* const Class = UCanvas::StaticClass();
        if (FindField<UProperty>(Class, "CurX"))
            return;
        {
            FNativeFieldDeclarer D(Class);
#define CANVAS_AT(Member) (INT)offsetof(UCanvas, Member)
            D.Object("Font", CANVAS_AT(Font), 1, "UFont");
            const std::pair<const char*, INT> Floats[] = {
                { "FontScaleX", CANVAS_AT(FontScaleX) }, { "FontScaleY", CANVAS_AT(FontScaleY) },
                { "SpaceX", CANVAS_AT(SpaceX) },         { "SpaceY", CANVAS_AT(SpaceY) },
                { "OrgX", CANVAS_AT(OrgX) },             { "OrgY", CANVAS_AT(OrgY) },
                { "ClipX", CANVAS_AT(ClipX) },           { "ClipY", CANVAS_AT(ClipY) },
                { "CurX", CANVAS_AT(CurX) },             { "CurY", CANVAS_AT(CurY) },
                { "Z", CANVAS_AT(Z) },
            };
            for (const auto& [Name, Offset] : Floats)
                D.Plain<UFloatProperty>(Name, Offset, 1);
            D.Plain<UByteProperty>("Style", CANVAS_AT(Style), 1);
            D.Plain<UFloatProperty>("CurYL", CANVAS_AT(CurYL), 1);
            D.Struct("Color", CANVAS_AT(Color), 1, TNativeStruct<FColor>::Get());
            D.Bit("bCenter", sizeof(UCanvas), [](void* Object) { ((UCanvas*)Object)->bCenter = 1; });
            D.Bit("bNoSmooth", sizeof(UCanvas), [](void* Object) { ((UCanvas*)Object)->bNoSmooth = 1; });
            D.Plain<UIntProperty>("SizeX", CANVAS_AT(SizeX), 1);
            D.Plain<UIntProperty>("SizeY", CANVAS_AT(SizeY), 1);
            D.Plain<UIntProperty>("Rotation", CANVAS_AT(Rotation), 1);
            D.Struct("ColorModulate", CANVAS_AT(ColorModulate), 1, TNativeStruct<FPlane>::Get());
            D.Plain<UIntProperty>("bForceAlpha", CANVAS_AT(bForceAlpha), 1);
            D.Plain<UFloatProperty>("ForcedAlpha", CANVAS_AT(ForcedAlpha), 1);
            D.Plain<UIntProperty>("bRenderLevel", CANVAS_AT(bRenderLevel), 1);
            D.Object("TinyFont", CANVAS_AT(TinyFont), 1, "UFont");
            D.Object("SmallFont", CANVAS_AT(SmallFont), 1, "UFont");
            D.Object("MedFont", CANVAS_AT(MedFont), 1, "UFont");
            D.Plain<UStrProperty>("TinyFontName", CANVAS_AT(TinyFontName), 1);
            D.Plain<UStrProperty>("SmallFontName", CANVAS_AT(SmallFontName), 1);
            D.Plain<UStrProperty>("MedFontName", CANVAS_AT(MedFontName), 1);
            // The viewport is the client's, held by it: for the canvas a pointer
            // that the garbage collector does not follow.
            D.Plain<UPointerProperty>("Viewport", CANVAS_AT(Viewport), 1);
            D.Plain<UPointerProperty>("pCanvasUtil", CANVAS_AT(pCanvasUtil), 1);
#undef CANVAS_AT
        }
        // Laid out in the members' order, each where its member is, or the
        // canvas is not described at all.
        Class->OrderPropertiesByOffset();
        TArray<INT> Offsets;
        for (TFieldIterator<UProperty> It(Class); It && It->GetOuter() == Class; ++It)
            Offsets.AddItem(It->Offset);
        FArchive NoArchive;
        Class->Link(NoArchive, 1);
        INT i = 0;
        for (TFieldIterator<UProperty> It(Class); It && It->GetOuter() == Class; ++It, i++)
            if (i >= Offsets.Num() || It->Offset != Offsets(i))
                throw std::runtime_error(std::string("The canvas's field ") + It->GetName() + " does not land on its member");
        UObject::InitClassDefaultObject(Class, 1);
        for (const char* Name : { "TinyFontName", "SmallFontName", "MedFontName" })
            if (UProperty* const Property = FindField<UProperty>(Class, Name))
                if (Class->Defaults.Num() >= Property->Offset + (INT)sizeof(FString))
                    ((FString*)&Class->Defaults(Property->Offset))->Empty();
        // What the canvas's script gives: tiles in their own colours and
        // glyphs at their own size (zero factors would draw nothing at all).
        SetDefault(Class, "ColorModulate", "(X=1.0,Y=1.0,Z=1.0,W=1.0)");
        SetDefault(Class, "FontScaleX", "1.0");
        SetDefault(Class, "FontScaleY", "1.0");
    }

    // RenderRoomEasel: a sign whose PostRender2D draws beside where it
    // stands through the canvas's natives called by name, and keeps in its
    // "Found..." fields what the canvas's conversions and wrapping gave: the
    // easel's place on the screen, the direction under the screen's middle,
    // the player's camera, the lines its words wrap into and the first line
    // cut off them.
    void MakeEaselClass(UPackage* Package)
    {
        UClass* const Canvas = UCanvas::StaticClass();
        UClass* const Easel = MakeScriptClass(Package, EaselClass, AProjectile::StaticClass());
        const FRoomProperties Own = AddRoomProperties(Easel, "(R=255,G=255,B=255,A=255)");
        UStructProperty* const FoundScreen = NewField<UStructProperty>(Easel, "FoundScreen");
        FoundScreen->Struct = TNativeStruct<FVector>::Get();
        UStructProperty* const FoundDirection = NewField<UStructProperty>(Easel, "FoundDirection");
        FoundDirection->Struct = TNativeStruct<FVector>::Get();
        UStructProperty* const FoundCamera = NewField<UStructProperty>(Easel, "FoundCamera");
        FoundCamera->Struct = TNativeStruct<FVector>::Get();
        UStructProperty* const FoundTurn = NewField<UStructProperty>(Easel, "FoundTurn");
        FoundTurn->Struct = TNativeStruct<FRotator>::Get();
        UIntProperty* const FoundLines = NewField<UIntProperty>(Easel, "FoundLines");
        UStrProperty* const FoundCut = NewField<UStrProperty>(Easel, "FoundCut");
        UStrProperty* const FoundRest = NewField<UStrProperty>(Easel, "FoundRest");
        UObjectProperty* const Ground = NewField<UObjectProperty>(Easel, "Ground");
        Ground->PropertyClass = UMaterial::StaticClass();
        AddFields(Easel, { FoundScreen, FoundDirection, FoundCamera, FoundTurn, FoundLines, FoundCut, FoundRest, Ground });
        UProperty* const Lettering = Field(Easel, "Lettering");

        UFunction* const Stretched = DeclareNative(Canvas, "DrawTileStretched", "mff");
        UFunction* const Scaled = DeclareNative(Canvas, "DrawTileScaled", "mff");
        UFunction* const Justified = DeclareNative(Canvas, "DrawTileJustified", "mbff");
        UFunction* const Partly = DeclareNative(Canvas, "DrawTilePartialStretched", "mff");
        UFunction* const TextJustified = DeclareNative(Canvas, "DrawTextJustified", "sbffff");
        UFunction* const WrapToArray = DeclareNative(Canvas, "WrapStringToArray", "s&Sf?s");
        UFunction* const WrapText = DeclareNative(Canvas, "WrapText", "&s&sfFf");
        UFunction* const WorldToScreen = DeclareNative(Canvas, "WorldToScreen", "v", 'v');
        UFunction* const ScreenToWorld = DeclareNative(Canvas, "ScreenToWorld", "vvr", 'v');
        UFunction* const CameraLocation = DeclareNative(Canvas, "GetCameraLocation", "&v&r");
        UFunction* const ScreenLight = DeclareNative(Canvas, "SetScreenLight", "ivkf");
        UFunction* const ScreenProjector = DeclareNative(Canvas, "SetScreenProjector", "ivvfO");
        UFunction* const ScreenActor = DeclareNative(Canvas, "DrawScreenActor", "o?f?u?u");
        UFunction* const ActorClipped = DeclareNative(Canvas, "DrawActorClipped", "ouffffu?f?f");
        UFunction* const Clear = DeclareNative(Canvas, "Clear", "?u?u");
        const INT N_AddFloat = UObjectNatives::Add_FloatFloat;

        FFunctionBuilder F(Easel, "PostRender2D", 0);
        UProperty* const C0 = F.AddObject("C", Canvas, In);
        UProperty* const ScreenX = F.Add<UFloatProperty>("ScreenLocX", In);
        UProperty* const ScreenY = F.Add<UFloatProperty>("ScreenLocY", In);
        UArrayProperty* const Lines = F.Add<UArrayProperty>("Lines", Local);
        Lines->Inner = NewField<UStrProperty>(Lines, "Lines");
        UFunction* const Function = F.Finish();
        FCode C;
        FScriptAssembler& A = C.A;
        const auto OnCanvas = [&](BYTE Size, const FCode::FExpr& Member) { C.Of([&] { A.Local(C0); }, Size, Member); };
        const auto SetCanvas = [&](const char* Name, BYTE Size, const FCode::FExpr& Value) {
            UProperty* const Member = Field(Canvas, Name);
            A.Let();
            OnCanvas(Size, [&] { A.Instance(Member); });
            Value();
        };
        // The cursor at the easel's place on the screen, moved by (DX, DY).
        const auto CursorAt = [&](FLOAT DX, FLOAT DY) {
            SetCanvas("CurX", sizeof(FLOAT), [&] { A.Native(N_AddFloat).Local(ScreenX).FloatConst(DX).EndParms(); });
            SetCanvas("CurY", sizeof(FLOAT), [&] { A.Native(N_AddFloat).Local(ScreenY).FloatConst(DY).EndParms(); });
        };
        // The views it draws draw the easel again: they find it busy.
        A.JumpIfNot("Draw").BoolVar(EX_InstanceVariable, Own.Busy);
        A.Return().Nothing();
        A.Label("Draw").LetBool().BoolVar(EX_InstanceVariable, Own.Busy).True();
        // In its own font and colour at full strength, drawn plainly.
        SetCanvas("Font", sizeof(UObject*), [&] { A.Instance(Lettering); });
        SetCanvas("Color", sizeof(FColor), [&] { A.Instance(Own.Color); });
        SetCanvas("Style", sizeof(BYTE), [&] { A.ByteConst(1); });
        for (const char* Component : { "X", "Y", "Z", "W" })
        {
            A.Let().StructMember(Field(TNativeStruct<FPlane>::Get(), Component));
            OnCanvas(sizeof(FPlane), [&] { A.Instance(Field(Canvas, "ColorModulate")); });
            A.FloatConst(1.f);
        }
        // Tiles right of the easel: its picture stretched, the second picture
        // scaled, the picture justified in a box and the second partly stretched.
        CursorAt(24.f, -40.f);
        OnCanvas(0, [&] { A.Final(Stretched).Instance(Own.Picture).FloatConst(48.f).FloatConst(32.f).EndParms(); });
        CursorAt(76.f, -40.f);
        OnCanvas(0, [&] { A.Final(Scaled).Instance(Own.Second).FloatConst(2.f).FloatConst(2.f).EndParms(); });
        CursorAt(24.f, -4.f);
        OnCanvas(0, [&] {
            A.Final(Justified).Instance(Own.Picture).ByteConst(1).FloatConst(48.f).FloatConst(24.f).EndParms();
        });
        CursorAt(76.f, -4.f);
        OnCanvas(0, [&] { A.Final(Partly).Instance(Own.Second).FloatConst(40.f).FloatConst(24.f).EndParms(); });
        // Words justified in a box from (X1, Y1) to (X2, Y2) off the easel's place.
        const auto TextIn = [&](const char* Words, BYTE Justification, FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2) {
            OnCanvas(0, [&] {
                A.Final(TextJustified).StringConst(Words).ByteConst(Justification);
                A.Native(N_AddFloat).Local(ScreenX).FloatConst(X1).EndParms();
                A.Native(N_AddFloat).Local(ScreenY).FloatConst(Y1).EndParms();
                A.Native(N_AddFloat).Local(ScreenX).FloatConst(X2).EndParms();
                A.Native(N_AddFloat).Local(ScreenY).FloatConst(Y2).EndParms();
                A.EndParms();
            });
        };
        // Below them its flat ground, 140 x 48, and on it three lines of 16
        // each: its name at the left of a box as wide as the ground, at its
        // right in a second, and a line wider than its box of 60, centred,
        // which starts at the box's left (led by blanks, which leave the
        // box's left bare where centring it would draw its middle words).
        CursorAt(24.f, 44.f);
        OnCanvas(0, [&] { A.Final(Stretched).Instance(Ground).FloatConst(140.f).FloatConst(48.f).EndParms(); });
        TextIn("EASEL", 0, 24.f, 44.f, 164.f, 60.f);
        TextIn("EASEL", 2, 24.f, 60.f, 164.f, 76.f);
        TextIn("      EASEL OF THE ROOM", 1, 44.f, 76.f, 104.f, 92.f);
        // Its name centred in a box below the tiles, drawn last: where that
        // leaves the cursor is where the sign drawn after it starts.
        TextIn("EASEL", 1, 24.f, 24.f, 124.f, 40.f);
        // What the canvas finds: its words wrapped into lines 40 pixels
        // wide, the first line cut off them, the easel's place on the screen,
        // the direction under the screen's middle and the player's camera.
        OnCanvas(0, [&] {
            A.Final(WrapToArray).StringConst("THE WORLD ON SCREEN").Local(Lines).FloatConst(40.f).StringConst("|")
                .EndParms();
        });
        A.Let().Instance(FoundLines).Op(EX_DynArrayLength).Local(Lines);
        A.Let().Instance(FoundRest).StringConst("THE WORLD ON SCREEN");
        OnCanvas(0, [&] {
            A.Final(WrapText).Instance(FoundRest).Instance(FoundCut).FloatConst(40.f).Instance(Lettering)
                .FloatConst(1.f).EndParms();
        });
        A.Let().Instance(FoundScreen);
        OnCanvas(sizeof(FVector), [&] {
            A.Final(WorldToScreen).Instance(Field(AActor::StaticClass(), "Location")).EndParms();
        });
        A.Let().Instance(FoundDirection);
        OnCanvas(sizeof(FVector), [&] {
            A.Final(ScreenToWorld).VectorConst(0.5f, 0.5f, 0.f).VectorConst(0.f, 0.f, 0.f).RotationConst(0, 0, 0)
                .EndParms();
        });
        OnCanvas(0, [&] { A.Final(CameraLocation).Instance(FoundCamera).Instance(FoundTurn).EndParms(); });
        // A warm screen light in front of the view for the screen actor, and
        // a screen projector the canvas takes and leaves.
        OnCanvas(0, [&] {
            A.Final(ScreenLight).IntZero().VectorConst(0.f, 0.f, 100.f);
            A.Instance(Own.Color).FloatConst(400.f).EndParms();
        });
        OnCanvas(0, [&] {
            A.Final(ScreenProjector).IntZero().VectorConst(0.f, 0.f, 100.f).VectorConst(1.f, 0.f, 0.f)
                .FloatConst(100.f).NoObject().EndParms();
        });
        // The easel as a screen actor, which leaves it hidden: it shows again.
        OnCanvas(0, [&] { A.Final(ScreenActor).Self().FloatConst(60.f).False().False().EndParms(); });
        A.LetBool().BoolVar(EX_InstanceVariable, Field(AActor::StaticClass(), "bHidden")).False();
        // The easel drawn into a square left of it.
        OnCanvas(0, [&] {
            A.Final(ActorClipped).Self().False();
            A.Native(N_AddFloat).Local(ScreenX).FloatConst(-88.f).EndParms();
            A.Native(N_AddFloat).Local(ScreenY).FloatConst(-40.f).EndParms();
            A.FloatConst(64.f).FloatConst(64.f).False().FloatConst(60.f).FloatConst(1.f).EndParms();
        });
        // The stencil cleared, the colour and depth kept.
        OnCanvas(0, [&] { A.Final(Clear).False().False().EndParms(); });
        A.LetBool().BoolVar(EX_InstanceVariable, Own.Busy).False();
        A.Return().Nothing();
        A.Into(Function);
    }

    // RenderRoomPortal: a piece whose PostRender2D draws a portal into the
    // canvas's rectangle (480, 210) of 148 x 83 pixels, the player's view's
    // shape: its camera is the player's (the canvas's camera), turned 21
    // degrees left and 5 down, at 26 degrees, so that the portal shows, at
    // the player's view's scale, the part of that view around (155, 262)
    // on the screen: the walls ahead left, below the sky over the east zone
    // and left of the line the lens has the HUD draw. Four more portals,
    // each without a camera or a rectangle on the screen, draw nothing.
    void MakePortalClass(UPackage* Package)
    {
        UClass* const Canvas = UCanvas::StaticClass();
        UClass* const Portal = MakeScriptClass(Package, PortalClass, AProjectile::StaticClass());
        const FRoomProperties Own = AddRoomProperties(Portal, "(R=255,G=255,B=255,A=255)");
        UFunction* const CameraLocation = DeclareNative(Canvas, "GetCameraLocation", "&v&r");
        const INT N_DrawPortal = UCanvasNatives::DrawPortal;
        FFunctionBuilder F(Portal, "PostRender2D", 0);
        UProperty* const C0 = F.AddObject("C", Canvas, In);
        F.Add<UFloatProperty>("ScreenLocX", In);
        F.Add<UFloatProperty>("ScreenLocY", In);
        UStructProperty* const Eye = F.Add<UStructProperty>("Eye", Local);
        Eye->Struct = TNativeStruct<FVector>::Get();
        UStructProperty* const Turn = F.Add<UStructProperty>("Turn", Local);
        Turn->Struct = TNativeStruct<FRotator>::Get();
        UFunction* const Function = F.Finish();
        FCode C;
        FScriptAssembler& A = C.A;
        const auto OnCanvas = [&](BYTE Size, const FCode::FExpr& Member) { C.Of([&] { A.Local(C0); }, Size, Member); };
        // The portal's view draws the piece again if it sees it: it finds it busy.
        A.JumpIfNot("Draw").BoolVar(EX_InstanceVariable, Own.Busy);
        A.Return().Nothing();
        A.Label("Draw").LetBool().BoolVar(EX_InstanceVariable, Own.Busy).True();
        OnCanvas(0, [&] { A.Final(CameraLocation).Local(Eye).Local(Turn).EndParms(); });
        OnCanvas(0, [&] {
            A.Native(N_DrawPortal).IntConst(480).IntConst(210).IntConst(148).IntConst(83).Self().Local(Eye)
                .RotationConst(-890, 2730 - 3851, 0).IntConst(26).False().EndParms();
        });
        // Portals that draw nothing: without a camera, of no width, of a
        // negative height and wholly off the screen.
        const struct { INT X, Y, W, H; UBOOL bCamera; } Nothing[] = {
            { 20, 20, 64, 48, 0 }, { 20, 20, 0, 48, 1 }, { 20, 20, 64, -48, 1 }, { 700, 20, 64, 48, 1 } };
        for (const auto& Bad : Nothing)
            OnCanvas(0, [&] {
                A.Native(N_DrawPortal).IntConst(Bad.X).IntConst(Bad.Y).IntConst(Bad.W).IntConst(Bad.H);
                if (Bad.bCamera)
                    A.Self();
                else
                    A.NoObject();
                A.Local(Eye).Local(Turn).IntConst(26).False().EndParms();
            });
        A.LetBool().BoolVar(EX_InstanceVariable, Own.Busy).False();
        A.Return().Nothing();
        A.Into(Function);
    }
}

void MakeRenderRoomScripts()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (!FindObject<UClass>(Package, SignClass))
        MakeSignClass(Package);
    DescribeCanvas();
    if (!FindObject<UClass>(Package, EaselClass))
        MakeEaselClass(Package);
    if (!FindObject<UClass>(Package, PortalClass))
        MakePortalClass(Package);
}
