/*=============================================================================
    NetObjects.h: taking down the objects a driver or connection owns.
=============================================================================*/
#pragma once

// Deletes an owned object. While the collector purges, an unreachable one
// is only destroyed: the collector frees its memory itself.
inline void DeleteNetObject(UObject* Object)
{
    if (!Object)
        return;
    if (GIsGarbageCollecting && (Object->GetFlags() & ObjectFlags_Unreachable))
        Object->ConditionalDestroy();
    else
        delete Object;
}

// The same for an entry of a list its destroy removes it from; it leaves
// the list either way, so a loop over the list always ends.
template<class T> void DeleteNetObject(T* Object, TArray<T*>& List)
{
    DeleteNetObject(Object);
    List.RemoveItem(Object);
}
