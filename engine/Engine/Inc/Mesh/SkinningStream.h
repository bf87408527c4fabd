/*=============================================================================
    SkinningStream.h: the skinning stream of a level-of-detail model, the
    tools that build a skeletal mesh's models on load, and the CPU skinning
    that walks the stream each time an instance's vertices are filled.

    The stream is a flat list of 32-bit words, one record per wedge in
    wedge order, then SKIN_End:

        vertex record   N influence words (N = 1 .. 7), then the wedge's U
                        and V (float bit patterns)
        copy record     one word SKIN_CopyTag + slot reference, then U, V

    A vertex used by several wedges is transformed once: its first wedge's
    record carries SKIN_StoreBit in its first word and its result goes to
    the next entry of a store; the later wedges copy that entry.

    Two layouts exist. Packages hold the compiled one; loading checks it
    (SkinningStreamFits) and PatchSkinningStream_GCN turns it, once, into
    the drawing one. The model remembers which it holds: saving always
    writes the compiled layout, so a saved model is never patched twice.

        bits     compiled                     drawing
        31       store bit (first word only)  same
        30-28    N - 1 (first word only)      same
        27-12    weight x 65535               bone x 6
        11-0     bone x 6                     (15-0) weight x 65535
        copy     tag + slot x 6               tag + slot x 32 (byte offset)

    Bone references are premultiplied so that the skinning loop turns them
    into a matrix offset with one shift; copy references likewise.
=============================================================================*/
#pragma once

#include "Core.h"

struct FStaticLODModel;
struct FSkeletalMeshTransientData;
struct FMeshNorm;
class USkeletalMesh;
class USkeletalMeshInstance;

enum : DWORD
{
    SKIN_End            = 0xFFFFFFFF,
    SKIN_CopyTag        = 0xF0000000,   // no vertex record has all four top bits set: N - 1 <= 6
    SKIN_TopBits        = 0xF0000000,
    SKIN_StoreBit       = 0x80000000,
    SKIN_MaxInfluences  = 7,
    SKIN_BoneStride     = 6,            // bone references are bone index x 6
    SKIN_StoreBytes     = 32,           // one stored vertex: position, normal, two fresnel factors
    SKIN_MaxBones       = 0xFFF / SKIN_BoneStride + 1,     // what 12 bits of bone x 6 can name
};

// The compiled influence word (Weight from 0 to 1; Bone below SKIN_MaxBones).
DWORD SkinCompiledInfluence(FLOAT Weight, INT Bone);

// Whether a model's stream (in either layout) is a well-formed stream for NumBones
// bones: every record inside the stream, N from 1 to 7, bones below
// NumBones, copies only of entries already stored, as many stores as the
// model's DupVertCount allows, as many records as SmoothStreamWedges and
// no more vertex records than SmoothVerts. A model without smooth skin
// (no words, no wedges) fits too.
UBOOL SkinningStreamFits(const FStaticLODModel& Model, INT NumBones);

// Turns a compiled stream into the drawing layout, once; a second call does
// nothing. A stream that does not fit is emptied (the model draws no smooth
// skin) with a warning.
void PatchSkinningStream_GCN(FStaticLODModel* Model);

// The model's stream in the compiled layout, whichever layout it holds.
void CompiledSkinningStream(const FStaticLODModel& Model, TArray<DWORD>& Out);

// The unit normal packed as three 10-bit codes trunc(511 c + 511).
FMeshNorm PackSkinNormal(const FVector& Normal);

/*-----------------------------------------------------------------------------
    Level-of-detail tools, run while a mesh finishes loading.
-----------------------------------------------------------------------------*/

// Smooth vertices, normals, the compiled stream, index list and sections
// from the model's Points, Wedges, Faces and Influences. A model whose
// indices do not fit its own arrays gets none of them.
void CreateSkinningStream(FStaticLODModel* NewLOD, USkeletalMesh* ParentMesh);
void RecalculateSmoothNormals(FStaticLODModel* Model);
void LODModelErase(FStaticLODModel* Model);
// Reorders the faces so that each follows one sharing most of its wedges.
void CoherenceFaceSort(FStaticLODModel* Model);

/*-----------------------------------------------------------------------------
    CPU skinning.
-----------------------------------------------------------------------------*/

// Skins the wedges of the instance's current model with the slot's pose
// into Dest, one vertex every Stride bytes (0: the skin stream's own
// 40-byte vertex): position, normal (unnormalised, about 511 long), U, V.
// Bytes 32-39 are left alone; the fresnel variant writes its two factors
// there. Nothing is written for a model whose stream is not in the drawing
// layout, a missing slot or a stride too small for what is written.
// Dummy is not used. Scratch comes from GMem and is given back.
void ComputeSkinVerts_GCN(USkeletalMesh* Mesh, USkeletalMeshInstance* Inst, FSkeletalMeshTransientData* Slot,
                          void* Dest, INT Stride, INT& Dummy);
void ComputeSkinVertsWithFresnel_GCN(USkeletalMesh* Mesh, USkeletalMeshInstance* Inst,
                                     FSkeletalMeshTransientData* Slot, void* Dest, INT Stride, INT& Dummy);
