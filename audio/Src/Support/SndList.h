/*=============================================================================
    SndList.h: the engine's doubly linked list of small records, appended at
    the tail and consumed from the head; nodes come from the memory layer.
=============================================================================*/
#pragma once

#include "AudioPrivate.h"

template<class T> class sndCList
{
public:
    struct Node
    {
        Node* pNext;
        Node* pPrev;
        T     Value;
    };

    sndCList() {}
    ~sndCList() {}                       // owners clear their lists while the memory layer is up
    sndCList(const sndCList&) = delete;
    sndCList& operator=(const sndCList&) = delete;

    Node* Head() const { return m_pHead; }
    bool IsEmpty() const { return m_pHead == nullptr; }
    uint32_t Count() const { return m_ulCount; }

    // False when the node cannot be allocated (the list is unchanged).
    bool PushBack(const T& Value)
    {
        Node* New = (Node*)SND_fn_pvMallocSnd(sizeof(Node));
        if (!New)
            return false;
        New->pNext = nullptr;
        New->pPrev = m_pTail;
        New->Value = Value;
        if (m_pTail)
            m_pTail->pNext = New;
        else
            m_pHead = New;
        m_pTail = New;
        m_ulCount++;
        return true;
    }

    // Unlinks and frees the node; answers the one after it.
    Node* Remove(Node* Victim)
    {
        Node* Next = Victim->pNext;
        if (Victim->pPrev) Victim->pPrev->pNext = Victim->pNext; else m_pHead = Victim->pNext;
        if (Victim->pNext) Victim->pNext->pPrev = Victim->pPrev; else m_pTail = Victim->pPrev;
        m_ulCount--;
        SND_fn_vFreeSnd(Victim);
        return Next;
    }

    void Clear()
    {
        while (m_pHead)
            Remove(m_pHead);
    }

private:
    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    uint32_t m_ulCount = 0;
};
