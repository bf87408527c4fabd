// An undo transaction that only writes down what it is asked to keep, and
// installs itself as GUndo for its lifetime.
#pragma once

#include <vector>

#include "Core.h"

class FRecordingTransaction : public FTransactionBase
{
public:
    struct FArrayRecord
    {
        UObject* Object;
        FArray*  Array;
        INT      Index, Count, Oper, ElementSize;
        INT      NumBefore;         // the array's length when the record was made
    };
    std::vector<UObject*>     Objects;
    std::vector<FArrayRecord> Arrays;

    FRecordingTransaction() : Previous(GUndo) { GUndo = this; }
    ~FRecordingTransaction() override { GUndo = Previous; }

    void SaveObject(UObject* Object) override { Objects.push_back(Object); }
    void SaveArray(UObject* Object, FArray* Array, INT Index, INT Count, INT Oper, INT ElementSize,
                   STRUCT_AR Serializer, STRUCT_DTOR Destructor) override
    {
        Arrays.push_back({ Object, Array, Index, Count, Oper, ElementSize, Array->Num() });
    }

private:
    FTransactionBase* Previous;
};
