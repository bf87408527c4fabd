/*=============================================================================
    Transaction.h: the undo transaction and the arrays it watches.

    GUndo is the open undo transaction, or null. Only an editing session opens
    one; in a running game it stays null and recording costs one test of the
    pointer. A caller records before it changes anything, so the transaction
    can keep the state it would restore.

    TTransArray is a TArray that knows the object owning it: its growing,
    shrinking and slot-changing operations tell GUndo first. Code that binds it
    as a plain TArray<T>& bypasses the recording; that is only for code that
    runs while no transaction can be open.
=============================================================================*/
#pragma once

#include "Containers.h"

class UObject;
class FArchive;

// How a recorded array changed: keep the values, the transaction stores them.
enum ETransArrayOper
{
    TRANSARRAY_Remove = -1,
    TRANSARRAY_Modify = 0,
    TRANSARRAY_Insert = 1,
};

typedef void (*STRUCT_AR)(FArchive& Ar, void* Item);
typedef void (*STRUCT_DTOR)(void* Item);

class FTransactionBase
{
public:
    virtual ~FTransactionBase() {}
    // Keeps the whole state of a transactional object.
    virtual void SaveObject(UObject* Object) = 0;
    // Keeps Count slots from Index of Array, about to change by Oper.
    virtual void SaveArray(UObject* Object, FArray* Array, INT Index, INT Count, INT Oper, INT ElementSize,
                           STRUCT_AR Serializer, STRUCT_DTOR Destructor) = 0;
};

extern FTransactionBase* GUndo;

template<class T> class TTransArray : public TArray<T>
{
public:
    explicit TTransArray(UObject* InOwner)
    :   Owner(InOwner)
    {}

    UObject* GetOwner() const           { return Owner; }

    INT Add(INT Count = 1)
    {
        Record(this->Num(), Count, TRANSARRAY_Insert);
        return TArray<T>::Add(Count);
    }
    INT AddZeroed(INT Count = 1)
    {
        Record(this->Num(), Count, TRANSARRAY_Insert);
        return TArray<T>::AddZeroed(Count);
    }
    INT AddItem(const T& Item)
    {
        Record(this->Num(), 1, TRANSARRAY_Insert);
        return TArray<T>::AddItem(Item);
    }
    void InsertZeroed(INT Index, INT Count = 1)
    {
        Record(Index, Count, TRANSARRAY_Insert);
        TArray<T>::InsertZeroed(Index, Count);
    }
    void Remove(INT Index, INT Count = 1)
    {
        Record(Index, Count, TRANSARRAY_Remove);
        TArray<T>::Remove(Index, Count);
    }
    void Empty(INT Slack = 0)
    {
        Record(0, this->Num(), TRANSARRAY_Remove);
        TArray<T>::Empty(Slack);
    }
    // Called before a slot is overwritten in place.
    void ModifyItem(INT Index)
    {
        Record(Index, 1, TRANSARRAY_Modify);
    }

private:
    UObject* Owner;

    void Record(INT Index, INT Count, INT Oper)
    {
        if (GUndo && Count > 0)
            GUndo->SaveArray(Owner, this, Index, Count, Oper, sizeof(T), SerializeItem, DestructItem);
    }
    static void SerializeItem(FArchive& Ar, void* Item)     { Ar << *(T*)Item; }
    static void DestructItem(void* Item)                    { ((T*)Item)->~T(); }
};
