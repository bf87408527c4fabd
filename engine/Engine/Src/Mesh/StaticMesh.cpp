/*=============================================================================
    StaticMesh.cpp: the static mesh asset (its package layout, the
    collision rules, dummies and memory accounting), the lighting of a
    placed mesh and the static mesh actor.
=============================================================================*/
#include "RenderInterface.h"
#include "StaticMeshLayouts.h"
#include "StoredLayout.h"
#include "StaticMesh.h"
#include "Model.h"

#include <cstring>
#include "PhysicsClasses.h"
#include "MoverClasses.h"
#include "UnEngine.h"
#include "MaterialClasses.h"

IMPLEMENT_CLASS(UStaticMesh)
IMPLEMENT_CLASS(UStaticMeshInstance)

namespace
{
    // Versions at which the mesh's layout changed.
    enum
    {
        // VER_ values are compared with Ar.Ver() and LVER_ values with Ar.LicenseeVer(). The two
        // counters are tested separately, so a package can pass one kind of test and fail the
        // other. Some bounds are inclusive and some are not: this pair admits 132, 133 and 134.
        VER_StaticMeshColMaterialFirst = 131,   // strictly between these two: one collision material
        VER_StaticMeshColMaterialLast  = 135,
        VER_StaticMeshCollisionRules   = 131,   // above: the rules word
        VER_StaticMeshKParams          = 135,   // above: the rigid-body parameters
        VER_StaticMeshSimplified       = 141,   // the simplified collision data
        VER_StaticMeshDummyMatrix      = 145,   // one matrix dummy (145, 146)
        VER_StaticMeshDummyCoords      = 147,   // one coordinate-system dummy
        VER_StaticMeshCookedList       = 149,   // the cooked triangle list
        LVER_StaticMeshOneSmoothing    = 22,    // exactly this: one dropped float
        LVER_StaticMeshMCSFirst        = 30,    // from here to below 85: an obsolete stream
        LVER_StaticMeshLightingStream  = 31,    // instances below this carry a dropped colour stream
        LVER_StaticMeshDate            = 38,
        LVER_StaticMeshProjector       = 41,    // below: every material takes projectors
        LVER_StaticMeshDummyNames      = 66,    // above: named dummies
        LVER_StaticMeshSortTransparent = 84,
        LVER_StaticMeshSecondColors    = 85,    // below: a second colour stream, dropped
    };

    // Sets a global for a scope and puts its value back after.
    struct FLazyLoadForced
    {
        // The member initialiser runs before the constructor's body, so Saved takes the old value
        // before GLazyLoad is set to 1.
        UBOOL Saved = GLazyLoad;
        FLazyLoadForced() { GLazyLoad = 1; }
        ~FLazyLoadForced() { GLazyLoad = Saved; }
    };

    template<class T> void CountArray(FCountMem& Count, const TArray<T>& Array)
    {
        // Only the array's own block is counted, at the size of T. Arrays held inside the elements
        // need a call of their own, as UVs and VisibilityBits get below.
        Array.CountMemExternal(Count, (INT)sizeof(T));
    }

    UStaticMesh* MeshOf(UStaticMesh* Mesh)
    {
        // The class is tested at run time although the parameter is already typed. Null and
        // objects of another class both come back as null, and the query functions at the end rely
        // on that for their fallback answers.
        return Mesh && Mesh->IsA(UStaticMesh::StaticClass()) ? Mesh : nullptr;
    }
}

/*-----------------------------------------------------------------------------
    Streams.
-----------------------------------------------------------------------------*/

INT FStaticMeshColorStream::GetComponents(FVertexComponent* Components)
{
    Components[0].Type = CT_Color;
    // Mesh colours go to the specular input and the lighting stream to the diffuse one, so the two
    // do not claim the same vertex component. The result is the number of components filled in.
    Components[0].Function = FVF_Specular;
    return 1;
}

INT FLightingStream::GetComponents(FVertexComponent* Components)
{
    Components[0].Type = CT_Color;
    Components[0].Function = FVF_Diffuse;
    return 1;
}

void FLightingStream::GetStreamData(void* Dest)
{
    // An empty stream copies nothing and leaves Dest as it was. Otherwise Dest must have room for
    // GetSize() bytes.
    if (Data.Num() > 0)
        std::memcpy(Dest, Data.GetData(), (size_t)GetSize());
}

// Hands out a pointer into the stream's own array, not a copy, so it holds only until Data is
// resized. FirstVertex is not checked against the array.
void FLightingStream::GetRawStreamData(void** Dest, INT FirstVertex)
{
    *Dest = Data.GetData() + FirstVertex;
}

/*-----------------------------------------------------------------------------
    Defaults.
-----------------------------------------------------------------------------*/

namespace
{
    // Property flag bits the mesh's script properties carry.
    enum : DWORD
    {
        MeshPropertyEdit            = 0x00000001,
        MeshPropertyEditConstArray  = 0x00000040,
        MeshPropertyEditInline      = 0x00020000,
    };

    template<class T, class... TArgs> T* MeshProperty(UField* Where, const char* Name, INT Offset, DWORD Flags,
                                                      TArgs... Args)
    {
        // The trailing arguments go on to the declarer: a class for an object property, a struct
        // for a struct property. A null result is passed back, so callers test it before they set
        // anything more.
        T* const Property = FNativeFieldDeclarer::Declare<T>(Where, Name, Offset, Args...);
        if (Property)
            Property->PropertyFlags |= Flags;
        return Property;
    }

    void MeshBool(UField* Where, const char* Name, INT Offset, DWORD Mask)
    {
        // Several booleans can lie at one offset; the mask tells which bit of the word belongs to
        // this one.
        if (UBoolProperty* const Property = MeshProperty<UBoolProperty>(Where, Name, Offset, MeshPropertyEdit))
            Property->BitMask = Mask;
    }

    // An array of material references.
    void MaterialArray(UClass* Class, const char* Name, const char* InnerName, INT Offset)
    {
        // The inner property describes one element, so its offset is 0 and its outer is the array
        // property, not the class.
        if (UArrayProperty* const Array = MeshProperty<UArrayProperty>(
                Class, Name, Offset, MeshPropertyEdit | MeshPropertyEditConstArray | MeshPropertyEditInline))
            Array->Inner = MeshProperty<UObjectProperty>(Array, InnerName, 0, MeshPropertyEdit | MeshPropertyEditInline,
                                                         UMaterial::StaticClass());
    }

    // A value struct of the class, sized to its native type and linked at
    // once, so that linking proves its members sit where C++ put them.
    template<class T> UStruct* MeshStruct(UClass* Class, const char* Name, void (*Members)(UStruct*))
    {
        UStruct* const Struct = new(Class, Name, ObjectFlags_Public) UStruct(nullptr);
        // Members must be declared before the ordering and the link below, which work on the
        // finished list. The callback is a plain function pointer, so only lambdas without
        // captures can be passed.
        Members(Struct);
        Struct->PropertiesSize = (SWORD)sizeof(T);
        Struct->OrderPropertiesByOffset();
        FArchive NoArchive;
        Struct->Link(NoArchive, 0);
        return Struct;
    }
}

void UStaticMesh::StaticConstructor()
{
    UClass* const Class = GetClass();

    // The centre-of-mass offset is a vector of its own name; it needs its
    // size and link like the others, or its members would take no room.
    static UStruct* Offset;
    // Offset is static because the next lambda uses it and cannot capture a local. It must also be
    // built before StaticMeshKActorsParams, which contains it.
    Offset = MeshStruct<FVector>(Class, "COMOffsetVector", [](UStruct* S)
    {
        MeshProperty<UFloatProperty>(S, "X", (INT)offsetof(FVector, X), MeshPropertyEdit);
        MeshProperty<UFloatProperty>(S, "Y", (INT)offsetof(FVector, Y), MeshPropertyEdit);
        MeshProperty<UFloatProperty>(S, "Z", (INT)offsetof(FVector, Z), MeshPropertyEdit);
    });
    UStruct* const KParams = MeshStruct<FStaticMeshKActorsParams>(Class, "StaticMeshKActorsParams", [](UStruct* S)
    {
        // The two booleans share their word: the first is bit 0, the second bit 1.
        const INT Bits = (INT)offsetof(FStaticMeshKActorsParams, KAngularDamping) + (INT)sizeof(FLOAT);
        // The offset of a bit-field cannot be taken, so the word is found as the one right after
        // KAngularDamping. A member put between them in the native struct would break both
        // booleans.
        MeshBool(S, "KStayUpright", Bits, 1u << 0);
        MeshBool(S, "KStayUprightAllowRotate", Bits, 1u << 1);
        // Some script names differ from the native members, here and for fMass. The offset makes
        // the connection, so renaming one side does not affect the other.
        MeshProperty<UFloatProperty>(S, "KDampingAngular", (INT)offsetof(FStaticMeshKActorsParams, KAngularDamping), MeshPropertyEdit);
        MeshProperty<UFloatProperty>(S, "KDampingLinear", (INT)offsetof(FStaticMeshKActorsParams, KLinearDamping), MeshPropertyEdit);
        MeshProperty<UStructProperty>(S, "KCOMOffset", (INT)offsetof(FStaticMeshKActorsParams, KCOMOffset), MeshPropertyEdit, Offset);
        MeshProperty<UFloatProperty>(S, "fMass", (INT)offsetof(FStaticMeshKActorsParams, KMass), MeshPropertyEdit);
    });
    MeshProperty<UStructProperty>(Class, "SettingsForKActors", (INT)offsetof(UStaticMesh, KParamsInStaticMesh), MeshPropertyEdit, KParams);
    MeshBool(Class, "SortTransparentFaces", (INT)offsetof(UStaticMesh, SortTransparentFaces), 1);

    UStruct* const Material = MeshStruct<FStaticMeshMaterial>(Class, "StaticMeshMaterial", [](UStruct* S)
    {
        const INT Flags = (INT)offsetof(FStaticMeshMaterial, Flags);
        MeshProperty<UObjectProperty>(S, "Material", (INT)offsetof(FStaticMeshMaterial, Material), MeshPropertyEdit,
                                      UMaterial::StaticClass());
        // The masks are the same constants that Has and Put use on the Flags word. The two Old
        // flags are not declared as properties; PostLoad and PostEditChange maintain them.
        MeshBool(S, "SpherifyNormals", Flags, FStaticMeshMaterial::SpherifyNormals);
        MeshBool(S, "EnableProjector", Flags, FStaticMeshMaterial::EnableProjector);
        MeshBool(S, "EnableCollision", Flags, FStaticMeshMaterial::EnableCollision);
    });
    MaterialArray(Class, "PrimitiveMaterials", "PrimitiveMaterialProperty0", (INT)offsetof(UStaticMesh, PrimitiveMaterials));
    MaterialArray(Class, "CollisionMaterials", "CollMaterialProperty0", (INT)offsetof(UStaticMesh, ColMaterials));
    if (UArrayProperty* const Materials = MeshProperty<UArrayProperty>(
            Class, "Materials", (INT)offsetof(UStaticMesh, Materials), MeshPropertyEdit | MeshPropertyEditConstArray))
        Materials->Inner = MeshProperty<UStructProperty>(Materials, "StructProperty0", 0, MeshPropertyEdit, Material);
    // The property name is a literal string, ampersands included; the value behind it is
    // UseVertexColor alone.
    MeshBool(Class, "UseVertexColor&&Transparency", (INT)offsetof(UStaticMesh, UseVertexColor), 1);

    // Every other default is the member's own initialiser.
    CollisionParameters.l_number = CollFlagBitField::STATICMESH_DefaultCollision;
    KParamsInStaticMesh = FStaticMeshKActorsParams();
}

/*-----------------------------------------------------------------------------
    The package layout.
-----------------------------------------------------------------------------*/

namespace
{
    // An index buffer in its stored form.
    void SerializeIndices(FArchive& Ar, FRawIndexBuffer& Buffer)
    {
        // Both index buffers in the package go through here, so the dropped second one takes up
        // exactly the same layout as the first.
        Ar << Buffer.Indices << Buffer.Revision;
    }
}

void UStaticMesh::SerializeCookedList(FArchive& Ar)
{
    // The recooking comes before the version test, so it also happens when the target layout has
    // no place for the list. The call at the end needs its :: because this member hides the free
    // function of the same name.
    if (Ar.IsSaving())
    {
        // A saved mesh carries a list cooked by this build of the kit, when
        // the kit runs (the game's saves); a tool's save carries none.
        DestroyCookedList(pNovodexTriList);
        KCreateStaticMeshTrilist(this);
    }
    // Older layouts have no place for the list.
    if (Ar.Ver() >= VER_StaticMeshCookedList)
        ::SerializeCookedList(Ar, pNovodexTriList);
}

void UStaticMesh::SerializeDummies(FArchive& Ar)
{
    const INT Ver = Ar.Ver(), LV = Ar.LicenseeVer();
    // The branches run from the newest layout to the oldest, and below version 145 nothing is read
    // or written. Only this one keeps the names; the others carry positions without them.
    if (Ver > VER_StaticMeshDummyCoords && LV > LVER_StaticMeshDummyNames)
    {
        Ar << DummiesCoords;
        return;
    }
    if (Ver > VER_StaticMeshDummyCoords)
    {
        // Names are lost in this layout. Three dummies are written as three coordinate systems and
        // come back as Default0, Default1 and Default2, each with the origin only.
        TArray<FCoords> Coords;
        if (Ar.IsSaving())
            for (TMap<FName, FVector>::TIterator It(DummiesCoords); It; ++It)
                Coords.AddItem(FCoords(It.Value()));
        Ar << Coords;
        if (Ar.IsLoading() && !Ar.IsError())
            for (INT i = 0; i < Coords.Num(); i++)
                DummiesCoords.Set(FName(*FString::Printf("Default%d", i), FNAME_Add), Coords(i).Origin);
        return;
    }
    // Single dummies: only a loaded one that is a real transform counts.
    if (Ver == VER_StaticMeshDummyCoords)
    {
        FCoords Coords(FVector(0.f, 0.f, 0.f));
        // A single-dummy layout can hold only the entry called Default. Without one, the zero
        // origin set above is written.
        if (Ar.IsSaving())
            if (const FVector* const Default = DummiesCoords.Find(FName("Default", FNAME_Add)))
                Coords.Origin = *Default;
        Ar << Coords;
        if (Ar.IsLoading() && Coords.Matrix().Determinant() != 0.f)
            DummiesCoords.Set(FName("Default", FNAME_Add), Coords.Origin);
    }
    else if (Ver >= VER_StaticMeshDummyMatrix)
    {
        FMatrix Matrix = FMatrix::Identity;
        // The position is the matrix's fourth row, M[3][0] to M[3][2]; the loading branch reads it
        // from the same place.
        if (Ar.IsSaving())
            if (const FVector* const Default = DummiesCoords.Find(FName("Default", FNAME_Add)))
                Matrix.M[3][0] = Default->X, Matrix.M[3][1] = Default->Y, Matrix.M[3][2] = Default->Z;
        Ar << Matrix;
        if (Ar.IsLoading() && Matrix.Determinant() != 0.f)
            DummiesCoords.Set(FName("Default", FNAME_Add), FVector(Matrix.M[3][0], Matrix.M[3][1], Matrix.M[3][2]));
        // Version 146 has a coordinate system after the matrix. It has to be read past, or all
        // that follows in the package would be taken from the wrong place.
        if (Ver == VER_StaticMeshDummyMatrix + 1)
        {
            FCoords Dropped(FVector(0.f, 0.f, 0.f));
            Ar << Dropped;
        }
    }
}

void UStaticMesh::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    const INT Ver = Ar.Ver(), LV = Ar.LicenseeVer();

    // Reading and writing share these lines, so their order is the package format. Each version
    // test must cover exactly the versions that hold the field, as one wrong skip shifts
    // everything after it.
    Ar << Sections;
    Ar << BoundingBox;      // the same box once more
    Ar << VertexStream;
    Ar << ColorStream.Colors << ColorStream.Revision;
    // Packages below 85 have a second colour stream here. It is read into a local to move past it,
    // and an empty one is written when saving in such a layout.
    if (LV < LVER_StaticMeshSecondColors)
    {
        FRawColorStream Dropped;
        Ar << Dropped.Colors << Dropped.Revision;
    }
    Ar << UVStreams;
    SerializeIndices(Ar, IndexBuffer);
    {
        FRawIndexBuffer Second;     // unused: dropped on loading, written empty
        SerializeIndices(Ar, Second);
    }
    SerializeObjectRefOf(Ar, CollisionModel, this);
    SerializeCookedList(Ar);
    Ar << kDOPTree;
    if (LV >= LVER_StaticMeshSortTransparent)
        Ar << SortTransparentFaces;
    {
        // GLazyLoad is 1 only for the arrays in this block. The destructor puts the old value back
        // at the closing brace, before InternalVersion is handled.
        FLazyLoadForced LazyLoad;
        if (Ver >= VER_StaticMeshSimplified)
            Ar << CollisionVertices << SimplifiedCollisionkDOPTree << RawCollisionTriangles;
        Ar << RawTriangles;
    }
    // The number is set before it is written, so a saved mesh carries the current one whatever it
    // was loaded with.
    if (Ar.IsSaving())
        InternalVersion = STATICMESH_SavedVersion;
    Ar << InternalVersion;
    // Three cases: below 22 nothing is stored, at 22 a single float that is dropped, and above 22
    // the array.
    if (LV == LVER_StaticMeshOneSmoothing)
    {
        FLOAT Dropped = 0.f;
        Ar << Dropped;
    }
    else if (LV > LVER_StaticMeshOneSmoothing)
        Ar << MaxSmoothingAngles;
    SerializeObjectRefOf(Ar, KPhysicsProps, this);
    Ar << Reserved;
    // Present from 30 to 84 and dropped, like the second colour stream.
    if (LV >= LVER_StaticMeshMCSFirst && LV < LVER_StaticMeshSecondColors)
    {
        FStaticMeshMCSStream Dropped;
        Ar << Dropped;
    }
    if (Ver > VER_StaticMeshColMaterialFirst && Ver < VER_StaticMeshColMaterialLast)
    {
        // Files of these versions name one collision material; writing one
        // keeps a layout of theirs readable again.
        UMaterial* ColMaterial = ColMaterials.Num() ? ColMaterials(0) : nullptr;
        SerializeObjectRefOf(Ar, ColMaterial, this);
        // The slot is added even when the reference is null, so a mesh loaded from these versions
        // has an entry in ColMaterials either way.
        if (Ar.IsLoading())
            ColMaterials.AddItem(ColMaterial);
    }
    SerializeDummies(Ar);

    // Up to version 131 the package has no rules word: loading falls back to the default, and
    // saving writes nothing.
    if (Ver > VER_StaticMeshCollisionRules)
        Ar << CollisionParameters.l_number;
    else if (Ar.IsLoading())
        CollisionParameters.l_number = CollFlagBitField::STATICMESH_DefaultCollision;

    FStaticMeshKActorsParams& K = KParamsInStaticMesh;
    if (Ver > VER_StaticMeshKParams)
    {
        // The two booleans are whole INTs in the package.
        INT StayUpright = K.bKStayUpright, AllowRotate = K.bKStayUprightAllowRotate;
        // The package order differs from the order of the declarations in StaticConstructor. The
        // booleans go through local INTs because a bit-field cannot be bound to a reference.
        Ar << K.KCOMOffset << K.KMass << K.KLinearDamping << K.KAngularDamping << StayUpright << AllowRotate;
        // The comparison matters: a stored 2 assigned straight to a one-bit field would become 0,
        // while 2 != 0 gives 1.
        K.bKStayUpright = StayUpright != 0;
        K.bKStayUprightAllowRotate = AllowRotate != 0;
    }
    else if (Ar.IsLoading())
    {
        K.KCOMOffset = FVector(0.f, 0.f, 0.f);
        K.KMass = 100.f;
        K.KLinearDamping = K.KAngularDamping = 0.2f;
        K.bKStayUpright = 0;
    }

    if (LV >= LVER_StaticMeshDate)
    {
        // The package holds one byte for each part of the date, so only values from 0 to 255
        // survive a save.
        BYTE D = (BYTE)Day, M = (BYTE)Month, Y = (BYTE)Year;
        Ar << D << M << Y;
        Day = D;
        Month = M;
        Year = Y;
    }
    else
        Day = Month = Year = 0;

    // What follows repairs and checks freshly read data; a save or any other pass over the mesh
    // ends here.
    if (!Ar.IsLoading())
        return;
    // The collision walks follow a tree's child indices and leaf runs, and
    // its triangles' corners into the vertices the tree was built over.
    if (!Ar.IsError()
        && (!kDOPTree.Fits(VertexStream.Vertices.Num()) || !SimplifiedCollisionkDOPTree.Fits(CollisionVertices.Num())))
    {
        // The error goes to the archive, and the return leaves out the fix-ups below. An empty
        // simplified tree from an older package is put to the same test against its empty vertex
        // list.
        GWarn->Logf("StaticMesh %s: a collision tree names nodes, triangles or vertices it does not have", GetName());
        Ar.SetError();
        return;
    }
    // Older packages have no projector flag of their own, so each material gets it. This needs the
    // Materials array to have been read already.
    if (LV < LVER_StaticMeshProjector)
        for (FStaticMeshMaterial& Material : Materials)
            Material.Put(FStaticMeshMaterial::EnableProjector, 1);
    PreCacheGCNStaticMesh(this);
    // With licensee version 0, internal versions from 6 up move by two: 6 becomes 8 and 7 becomes
    // 9, while 5 stays.
    if (LV == 0 && InternalVersion >= 6)
        InternalVersion += 2;
}

/*-----------------------------------------------------------------------------
    Life.
-----------------------------------------------------------------------------*/

void UStaticMesh::PostLoad()
{
    Super::PostLoad();
    for (FStaticMeshMaterial& M : Materials)
    {
        // The Old flags start equal to the live ones, so that PostEditChange sees a difference
        // only after an edit.
        M.Put(FStaticMeshMaterial::OldEnableCollision, M.Has(FStaticMeshMaterial::EnableCollision));
        M.Put(FStaticMeshMaterial::OldSpherifyNormals, M.Has(FStaticMeshMaterial::SpherifyNormals));
    }
    // This waits until after loading because it looks at the collision model and both trees to
    // decide which rules can stand.
    CheckAndUpdateCollisionFlags();
}

void UStaticMesh::PostEditChange()
{
    Super::PostEditChange();
    // One flag of one material is taken in per edit.
    for (FStaticMeshMaterial& M : Materials)
    {
        // A flag has changed when it differs from its Old copy. If both flags of a material
        // changed, this call takes in the collision flag and the next call the other.
        const UBOOL bCollision = M.Has(FStaticMeshMaterial::EnableCollision);
        const UBOOL bSpherify = M.Has(FStaticMeshMaterial::SpherifyNormals);
        if (bCollision != M.Has(FStaticMeshMaterial::OldEnableCollision))
            M.Put(FStaticMeshMaterial::OldEnableCollision, bCollision);
        else if (bSpherify != M.Has(FStaticMeshMaterial::OldSpherifyNormals))
            M.Put(FStaticMeshMaterial::OldSpherifyNormals, bSpherify);
        else
            continue;
        return;     // the mesh's build step has nothing to rebuild here
    }
}

void DestroyStaticMeshDisplayLists(UStaticMesh* Mesh)
{
    FRenderInterface* const RI =
        GEngine && GEngine->GRenDev ? GEngine->GRenDev->Lock(nullptr, nullptr, nullptr) : nullptr;
    for (FStaticMeshSection& Section : Mesh->Sections)
    {
        // Without a render device there is nothing to release the list with, but the pointer is
        // still cleared. DisplayListComputed drops to 0 below to stay in step with the empty
        // pointers.
        if (Section.gcnDispList && RI)
            RI->DestroyDisplayList(Section.gcnDispList);
        Section.gcnDispList = nullptr;
    }
    Mesh->DisplayListComputed = 0;
}

void UStaticMesh::Destroy()
{
    // The mesh's own display lists and cooked list go first, while its sections still exist; the
    // base class finishes the object off last.
    DestroyStaticMeshDisplayLists(this);
    DestroyCookedList(pNovodexTriList);
    Super::Destroy();
}

void UStaticMesh::Rename(const char* NewName, UObject* NewOuter)
{
    // A collision model kept beside the mesh follows it.
    if (NewOuter && CollisionModel && ((UObject*)CollisionModel)->GetOuter() == GetOuter())
        ((UObject*)CollisionModel)->Rename(*((UObject*)CollisionModel)->GetFName(), NewOuter);
    // This comes last because the test above compares the model's outer with the mesh's present
    // one, which this call may change. The model keeps its own name, and a null NewOuter leaves it
    // where it is.
    Super::Rename(NewName, NewOuter);
}

FVector UStaticMesh::GetEncroachExtent(AActor* Owner)
{
    // Half the size of the collision box: from -10 to 30 the extent is 20, and GetEncroachCenter
    // gives 10 on the same axis.
    const FBox Box = GetCollisionBoundingBox(Owner);
    return (Box.Max - Box.Min) * 0.5f;
}

FVector UStaticMesh::GetEncroachCenter(AActor* Owner)
{
    const FBox Box = GetCollisionBoundingBox(Owner);
    return (Box.Min + Box.Max) * 0.5f;
}

void UStaticMesh::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "StaticMesh.Mesh");
    UPrimitive::CountMem(Count);
    // Only what this class adds to UPrimitive is counted here, since the base class has just had
    // its own call. Vertices go in further down at a flat 16 bytes, so 1000 of them add 16,000.
    Count.Add(sizeof(UStaticMesh) - sizeof(UPrimitive));
    CountArray(Count, Sections);
    CountArray(Count, ColorStream.Colors);
    CountArray(Count, UVStreams);
    for (const FStaticMeshUVStream& Stream : UVStreams)
        CountArray(Count, Stream.UVs);
    CountArray(Count, IndexBuffer.Indices);
    CountArray(Count, Materials);
    CountArray(Count, CollisionVertices);
    CountArray(Count, kDOPTree.Nodes);
    CountArray(Count, kDOPTree.Triangles);
    CountArray(Count, SimplifiedCollisionkDOPTree.Nodes);
    CountArray(Count, SimplifiedCollisionkDOPTree.Triangles);
    CountArray(Count, ColMaterials);
    CountArray(Count, PrimitiveMaterials);
    CountArray(Count, MaxSmoothingAngles);
    CountArray(Count, KCollisionGeom);
    // The vertices as the compact form the device keeps (position and a packed normal).
    Count.Add((size_t)VertexStream.Vertices.Num() * 16);
    Count.EndUObject(false);
}

/*-----------------------------------------------------------------------------
    Collision rules, dummies.
-----------------------------------------------------------------------------*/

void UStaticMesh::CheckAndUpdateCollisionFlags()
{
    // Either source of simplified collision is enough: a collision model or triangles in the
    // simplified tree.
    const UBOOL bSimplified = CollisionModel || SimplifiedCollisionkDOPTree.Triangles.Num() > 0;
    const UBOOL bVisible = kDOPTree.Triangles.Num() > 0;
    // A rule naming geometry the mesh lacks falls to the simplified collision, else to nothing.
    const auto Available = [&](DWORD Rule) -> DWORD {
        if (Rule == COL_WITH_CollisionModel && !bSimplified)
            return COL_WITH_Nothing;
        // The fallback runs one way only. A visual rule on a mesh without visible triangles may
        // turn to the simplified collision, but a simplified rule does not turn to the visible
        // triangles.
        if (Rule == COL_WITH_Visual && !bVisible)
            return bSimplified ? COL_WITH_CollisionModel : COL_WITH_Nothing;
        return Rule;
    };
    auto& Rules = CollisionParameters.bytes;
    // The results overwrite the stored rules, so a rule once lowered does not rise again if the
    // geometry turns up later.
    Rules.BlockChar = Available(Rules.BlockChar);
    Rules.BlockDetect = Available(Rules.BlockDetect);
    Rules.BlockNovodex = Available(Rules.BlockNovodex);
    Rules.Block2DWeapon = Available(Rules.Block2DWeapon);
    Rules.Block3DWeapon = Available(Rules.Block3DWeapon);
}

UBOOL UStaticMesh::SetAttachmentLocation(AActor* Actor, AActor* Attached)
{
    // AttachmentDummy holds a name index, so it is turned into an FName for the lookup. Both
    // actors and the attached one's XLevel must be valid; SetDummyAttachmentLocation tests them
    // first.
    const FVector* const Dummy = DummiesCoords.Find(FName((EName)Attached->AttachmentDummy));
    if (!Dummy)
        return 0;
    const FVector World = Actor->LocalToWorld().TransformFVector(*Dummy);
    FCheckResult Hit(0.f);
    // MoveActor takes a displacement, hence the subtraction, and the attached actor gets the
    // owner's rotation. The outcome of the move is not looked at: a result of 1 means that the
    // dummy was found.
    Attached->XLevel->MoveActor(Attached, World - Attached->Location, Actor->Rotation, Hit, 0, 0, 0, 0);
    return 1;
}

/*-----------------------------------------------------------------------------
    The lighting of a placed mesh.
-----------------------------------------------------------------------------*/

void UStaticMeshInstance::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    // Instances below 31 store a plain colour stream here. It is read past and LightingStream
    // stays as it was, but the lights that follow are still read.
    if (Ar.LicenseeVer() < LVER_StaticMeshLightingStream)
    {
        FRawColorStream Dropped;
        Ar << Dropped.Colors << Dropped.Revision;
    }
    else
        Ar << LightingStream.Data << LightingStream.Revision;
    Ar << Lights;
}

void UStaticMeshInstance::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "StaticMesh.Instance");
    Count.Add(sizeof(UStaticMeshInstance) - sizeof(UObject));
    CountArray(Count, Lights);
    // Each light owns a separate array of visibility bits, which the count of Lights does not
    // include.
    for (const FStaticMeshLightInfo& Light : Lights)
        CountArray(Count, Light.VisibilityBits);
    CountArray(Count, LightingStream.Data);
    Count.EndUObject(false);
}

/*-----------------------------------------------------------------------------
    The static mesh actor.
-----------------------------------------------------------------------------*/

void AStaticMeshActor::CountMem(FCountMem& Count)
{
    CountActorInCategory(this, Count, "Actor.StaticMeshActor");
}

void AStaticMeshActor::UpdateActorCollisionFlags()
{
    // Without a mesh the actor keeps the flags it has.
    if (StaticMesh)
        SetCollisionFlagsFromMesh(this, StaticMeshCollisionParameters(StaticMesh));
}

/*-----------------------------------------------------------------------------
    What the rest of the engine asks of a static mesh.
-----------------------------------------------------------------------------*/

INT StaticMeshNumMaterials(UStaticMesh* Mesh)
{
    return MeshOf(Mesh) ? Mesh->Materials.Num() : 0;
}

UMaterial* StaticMeshSlotMaterial(UStaticMesh* Mesh, INT Slot)
{
    // Null stands for three cases: no static mesh, a slot out of range, or a slot without a
    // material.
    return MeshOf(Mesh) && Mesh->Materials.IsValidIndex(Slot) ? Mesh->Materials(Slot).Material : nullptr;
}

UBOOL StaticMeshDummyPosition(UStaticMesh* Mesh, FName Dummy, FVector& Position)
{
    // Position is written only when the dummy exists, so a caller can set a default beforehand.
    const FVector* const Found = MeshOf(Mesh) ? Mesh->DummiesCoords.Find(Dummy) : nullptr;
    if (Found)
        Position = *Found;
    return Found != nullptr;
}

CollFlagBitField StaticMeshCollisionParameters(UStaticMesh* Mesh)
{
    CollFlagBitField Rules;
    // Without a static mesh the whole rules word is 0.
    Rules.l_number = MeshOf(Mesh) ? Mesh->CollisionParameters.l_number : 0;
    return Rules;
}

UBOOL StaticMeshBlocksNothing(UStaticMesh* Mesh)
{
    // A missing mesh answers 0, the same as one that does block. The two weapon rules are left out
    // of the test below, so a mesh that only stops weapons still counts as blocking nothing.
    if (!MeshOf(Mesh))
        return 0;
    const auto& Rules = Mesh->CollisionParameters.bytes;
    return Rules.BlockChar == COL_WITH_Nothing && Rules.BlockDetect == COL_WITH_Nothing
        && Rules.BlockNovodex == COL_WITH_Nothing;
}

void StaticMeshLightNames(AActor* Actor, TArray<FString>& Names)
{
    UStaticMeshInstance* const Instance = Actor ? Actor->StaticMeshInstance : nullptr;
    if (!Instance)
        return;
    // Names are added to whatever the array already holds, and lights without an actor are passed
    // over.
    for (const FStaticMeshLightInfo& Light : Instance->Lights)
        if (Light.LightActor)
            Names.AddItem(FString(((UObject*)Light.LightActor)->GetName()));
}

UBOOL SetDummyAttachmentLocation(AActor* Owner, AActor* Attachment)
{
    UStaticMesh* const Mesh = Owner ? MeshOf(Owner->StaticMesh) : nullptr;
    // The chain tests every pointer that SetAttachmentLocation uses without a check of its own, so
    // its order matters: Attachment before its XLevel.
    return Mesh && Attachment && Attachment->XLevel && Mesh->SetAttachmentLocation(Owner, Attachment);
}

void PreCacheGCNStaticMesh(UStaticMesh* Mesh)
{
    // Serialize calls this after loading, so the raw triangles do not stay with a loaded mesh.
    // Whatever needs them has to run earlier.
    Mesh->RawTriangles.Empty();
}
