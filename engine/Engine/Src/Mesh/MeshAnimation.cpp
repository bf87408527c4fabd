/*=============================================================================
    MeshAnimation.cpp: animation sets.
=============================================================================*/
#include "AnimationLayouts.h"
#include "AnimSetClasses.h"
#include "MotionChunk.h"

// Holds the sequences of an animation set and their motion data in two arrays matched by index,
// AnimSeqs and Moves. Serialize refuses a loaded set whose counts differ, the look-ups search by
// name and take the chunk at the same index, and Destroy frees the chunks, which the set owns.
IMPLEMENT_CLASS(UMeshAnimation)
IMPLEMENT_CLASS(UAnimation)

void UMeshAnimation::Destroy()
{
    // The array holds bare pointers, so emptying it alone would leak the chunks.
    for (MotionChunk* const Move : Moves)
        delete Move;
    Moves.Empty();
    AnimSeqs.Empty();
    RefBones.Empty();
    UObject::Destroy();
}

void UMeshAnimation::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    Ar << InternalVersion << RefBones << Moves << AnimSeqs;
    // The look-up hands out the chunk of a sequence by its index: a file
    // with fewer chunks than sequences cannot be used.
    if (Ar.IsLoading() && !Ar.IsError() && Moves.Num() != AnimSeqs.Num())
        Ar.SetError();
}

// The first sequence of that name wins, and either output may be null if not wanted. The sequence
// pointer leads into AnimSeqs, so it holds only until that array changes.
void UMeshAnimation::vGetAnimSeqAndMovement(FName Seq, FMeshAnimSeq** OutSeq, MotionChunk** OutMove)
{
    for (INT i = 0; i < AnimSeqs.Num(); i++)
    {
        if (AnimSeqs(i).Name != Seq)
            continue;
        if (OutSeq)
            *OutSeq = &AnimSeqs(i);
        if (OutMove)
        {
            // The chunk is uncompressed before it is handed out, and only when the caller asks for
            // it.
            MotionChunk* const Move = i < Moves.Num() ? Moves(i) : nullptr;
            if (Move)
                Move->vUncompress();
            *OutMove = Move;
        }
        return;
    }
    if (OutSeq)
        *OutSeq = nullptr;
    if (OutMove)
        *OutMove = nullptr;
}

void UMeshAnimation::InitForDigestion()
{
    // Calling this again keeps the helper that already exists.
    if (!DigestHelper)
        DigestHelper = new AnimImportHelpObject;
}

INT UMeshAnimation::MemFootprint()
{
    INT Bytes = 0;
    for (const MotionChunk* const Move : Moves)
        Bytes += Move->MemFootprint(0);
    return Bytes;
}

INT UMeshAnimation::SequenceMemFootprint(FName Seq)
{
    for (INT i = 0; i < AnimSeqs.Num(); i++)
        if (AnimSeqs(i).Name == Seq)
            return i < Moves.Num() ? Moves(i)->MemFootprint(0) : 0;
    // An unknown name counts as 0 bytes.
    return 0;
}

void UMeshAnimation::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Animation");
    UObject::CountMem(Count);
    // The base part is taken off because UObject::CountMem has counted it already.
    Count.Add(sizeof(UMeshAnimation) - sizeof(UObject));
    Count.Add((size_t)RefBones.Num() * sizeof(FNamedBone));
    for (const FMeshAnimSeq& Seq : AnimSeqs)
        Count.Add(sizeof(FMeshAnimSeq) + (size_t)Seq.Groups.Num() * sizeof(FName)
                  + (size_t)Seq.Notifys.Num() * sizeof(FMeshAnimNotify));
    Count.Add((size_t)MemFootprint());
    Count.EndUObject(false);
}
