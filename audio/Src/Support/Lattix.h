/*=============================================================================
    Lattix.h: the audio engine's own containers: a red-black tree used as map
    and set, a growable vector and a pair, allocating through one interface
    that ends in the engine's memory layer.

    - HuralLattixContainerInterface allocates arrays with a count word in front
      (a 16-byte header on this host, so 8-byte elements stay aligned).
    - The tree keeps the classic header node: its left is the leftmost node,
      its right the rightmost, its parent the root, and it is the end position.
      The header is red so that stepping back from the end reaches the
      rightmost node. Containers hold the address of their own header: they
      are never moved bitwise.
    - A failed allocation is reported (Assert, "cond") and fails the call: an
      insert answers {end, false}, a push answers false, and nothing is written.
=============================================================================*/
#pragma once

#include <cstdint>
#include <new>

#include "SndMemory.h"

// Builds the containers in layers: this interface supplies raw storage, the tree base works on
// links and colours alone, and SacRBTree adds values, ordering and allocation. Map, set and the
// Hural wrappers mostly choose template arguments. An insert finds a free place, links the node
// and then restores the colours; an erase unlinks and rebalances first and destroys the value
// last. A tree iterator stays valid until its own element is erased, while a pointer into a vector
// is lost at the next reallocation.
struct HuralLattixContainerInterface
{
    static const uint32_t HEADER = 16;

    template<class T> static T* Alloc(uint32_t Count, void* = nullptr, const char* = nullptr)
    {
        // Computed in 64 bits so that a large count cannot wrap to a small block: 0x10000000
        // elements of 16 bytes pass the 32-bit limit and are refused.
        const uint64_t Bytes = (uint64_t)Count * sizeof(T) + HEADER;
        if (Bytes > 0xFFFFFFFFu)
            return nullptr;
        uint8_t* Block = (uint8_t*)HuralMalloc((uint32_t)Bytes);
        if (!Block)
            return nullptr;
        *(uint32_t*)Block = Count;
        // The elements are raw memory; the caller has to construct each one before using it.
        return (T*)(Block + HEADER);
    }
    template<class T> static T* Construct(T* Where, const T& Value)
    {
        if (Where)
            new (Where) T(Value);
        return Where;
    }
    template<class T> static void Free(T* Array)
    {
        // Array must come from Alloc, because the block to free begins 16 bytes before it.
        // Destructors are the caller's job.
        if (Array)
            HuralFree((uint8_t*)Array - HEADER);
    }
    static void Assert(bool bCondition)
    {
        // This only reports; the callers below handle the failed case themselves afterwards.
        if (!bCondition)
            _snd_assert("cond", __FILE__, __LINE__);
    }
};

namespace Lattix
{

// An empty type whose number makes otherwise equal containers distinct types.
template<int N> struct TagMarker {};

template<class K> struct IsLessThanFunctor
{
    bool operator()(const K& A, const K& B) const { return A < B; }
};

template<class K, class V> struct SacPair
{
    K first;
    V second;
    SacPair() : first(), second() {}
    SacPair(const K& A, const V& B) : first(A), second(B) {}
    SacPair(const SacPair& Other) = default;
};

template<class P> struct Select1st
{
    const auto& operator()(const P& Pair) const { return Pair.first; }
};

template<class K> struct SelectSelf
{
    const K& operator()(const K& Key) const { return Key; }
};

template<class CI> struct SacRBTreeBase
{
    enum { RED = 0, BLACK = 1 };

    struct TreeNodeBase
    {
        TreeNodeBase* Left;
        TreeNodeBase* Right;
        TreeNodeBase* Parent;
        int32_t       Colour;
    };

    TreeNodeBase Header;     // Left = leftmost, Right = rightmost, Parent = root
    uint32_t     Count;

    void Init()
    {
        // With both ends on the header, Begin equals End in an empty tree.
        Header.Left = Header.Right = &Header;
        Header.Parent = nullptr;
        Header.Colour = RED;
        Count = 0;
    }

    TreeNodeBase*& Root()      { return Header.Parent; }
    TreeNodeBase*& Leftmost()  { return Header.Left; }
    TreeNodeBase*& Rightmost() { return Header.Right; }

    static TreeNodeBase* Minimum(TreeNodeBase* X)
    {
        CI::Assert(X != nullptr);
        while (X && X->Left)
            X = X->Left;
        return X;
    }
    static TreeNodeBase* Maximum(TreeNodeBase* X)
    {
        CI::Assert(X != nullptr);
        while (X && X->Right)
            X = X->Right;
        return X;
    }
    static TreeNodeBase* Successor(TreeNodeBase* X)
    {
        if (X->Right)
            return Minimum(X->Right);
        TreeNodeBase* Y = X->Parent;
        // Without a right subtree, the next node is the first ancestor reached from its left side.
        while (X == Y->Right)
        {
            X = Y;
            Y = Y->Parent;
        }
        // If the root is also the rightmost node, the climb runs one step too far: X is then the
        // header and Y the root, and the header's Right is still the root. X is the end position
        // in that case.
        return X->Right != Y ? Y : X;
    }
    static TreeNodeBase* Predecessor(TreeNodeBase* X)
    {
        // The root also is its own grandparent, because its parent is the header. The colour tells
        // the two apart: the root is kept black, the header red.
        if (X->Colour == RED && X->Parent && X->Parent->Parent == X)
            return X->Right;                              // the header: back to the rightmost
        if (X->Left)
            return Maximum(X->Left);
        TreeNodeBase* Y = X->Parent;
        while (X == Y->Left)
        {
            X = Y;
            Y = Y->Parent;
        }
        return Y;
    }

    void RotateLeft(TreeNodeBase* X)
    {
        // X must have a right child. It takes X's place, and its left subtree, whose keys lie
        // between the two, moves under X, so the order is kept.
        TreeNodeBase* Y = X->Right;
        X->Right = Y->Left;
        if (Y->Left)
            Y->Left->Parent = X;
        Y->Parent = X->Parent;
        // The root is tested first because its parent is the header, whose Left and Right are the
        // ends of the order and not child links.
        if (X == Root())
            Root() = Y;
        else if (X == X->Parent->Left)
            X->Parent->Left = Y;
        else
            X->Parent->Right = Y;
        Y->Left = X;
        X->Parent = Y;
    }
    void RotateRight(TreeNodeBase* X)
    {
        // The mirror of RotateLeft, so X must have a left child.
        TreeNodeBase* Y = X->Left;
        X->Left = Y->Right;
        if (Y->Right)
            Y->Right->Parent = X;
        Y->Parent = X->Parent;
        if (X == Root())
            Root() = Y;
        else if (X == X->Parent->Right)
            X->Parent->Right = Y;
        else
            X->Parent->Left = Y;
        Y->Right = X;
        X->Parent = Y;
    }

    void FixupInsert(TreeNodeBase* X)
    {
        // A red node adds no black to its path, so the only rule that can break is that a red node
        // has no red child. The loop repairs that on its way up.
        X->Colour = RED;
        while (X != Root() && X->Parent->Colour == RED)
        {
            // The parent is red and so not the root, which means that the grandparent is a real
            // node and not the header.
            TreeNodeBase* const Grand = X->Parent->Parent;
            const bool bLeft = X->Parent == Grand->Left;
            TreeNodeBase* const Uncle = bLeft ? Grand->Right : Grand->Left;
            if (Uncle && Uncle->Colour == RED)
            {
                // With a red uncle, recolouring is enough: the clash moves two levels up and the
                // loop goes on from the grandparent.
                X->Parent->Colour = BLACK;
                Uncle->Colour = BLACK;
                Grand->Colour = RED;
                X = Grand;
                continue;
            }
            // An inner grandchild is first turned into an outer one, so that one more rotation
            // settles it. After 10, 5 and 7 are inserted in that order, 7 first rises above 5 and
            // then above 10.
            if (bLeft && X == X->Parent->Right)
            {
                X = X->Parent;
                RotateLeft(X);
            }
            else if (!bLeft && X == X->Parent->Left)
            {
                X = X->Parent;
                RotateRight(X);
            }
            X->Parent->Colour = BLACK;
            X->Parent->Parent->Colour = RED;
            if (bLeft)
                RotateRight(X->Parent->Parent);
            else
                RotateLeft(X->Parent->Parent);
        }
        // Recolouring may have left the root red.
        Root()->Colour = BLACK;
    }

    // A missing child counts as black.
    static bool IsBlack(const TreeNodeBase* X) { return !X || X->Colour == BLACK; }

    // Unlinks Z and rebalances; answers the node to destroy (always Z).
    TreeNodeBase* FixupDelete(TreeNodeBase* Z)
    {
        // Y is the node that leaves its place and X the child that moves up into it. X may be
        // null, so its parent is carried separately in XParent.
        TreeNodeBase* Y = Z;
        TreeNodeBase* X = nullptr;
        TreeNodeBase* XParent = nullptr;
        if (!Y->Left)
            X = Y->Right;
        else if (!Y->Right)
            X = Y->Left;
        else
        {
            Y = Y->Right;                                 // the in-order successor takes Z's place
            while (Y->Left)
                Y = Y->Left;
            X = Y->Right;
        }
        if (Y != Z)
        {
            // The successor is relinked into Z's place instead of having its value copied, so
            // iterators to the other elements stay valid.
            Z->Left->Parent = Y;
            Y->Left = Z->Left;
            // When the successor is Z's own right child it keeps its right subtree and is itself
            // the parent of X.
            if (Y != Z->Right)
            {
                XParent = Y->Parent;
                if (X)
                    X->Parent = Y->Parent;
                Y->Parent->Left = X;
                Y->Right = Z->Right;
                Z->Right->Parent = Y;
            }
            else
                XParent = Y;
            ReplaceChild(Z, Y);
            Y->Parent = Z->Parent;
            // The successor takes Z's colour, so nothing changes at that place. Z carries off the
            // colour lost lower down, which decides below whether to rebalance.
            const int32_t Colour = Y->Colour;
            Y->Colour = Z->Colour;
            Z->Colour = Colour;
            Y = Z;
        }
        else
        {
            XParent = Y->Parent;
            if (X)
                X->Parent = Y->Parent;
            ReplaceChild(Z, X);
            // Z can be an end of the order only if it lacks a child, so the ends are mended in
            // this branch alone. When the last node goes, Z->Parent is the header and both ends
            // point to it again.
            if (Leftmost() == Z)
                Leftmost() = Z->Right ? Minimum(X) : Z->Parent;
            if (Rightmost() == Z)
                Rightmost() = Z->Left ? Maximum(X) : Z->Parent;
        }
        // Taking out a red node leaves the number of blacks on each path as it was.
        if (Y->Colour != RED)
            RebalanceAfterErase(X, XParent);
        return Y;
    }

private:
    void ReplaceChild(TreeNodeBase* Old, TreeNodeBase* New)
    {
        if (Root() == Old)
            Root() = New;
        else if (Old->Parent->Left == Old)
            Old->Parent->Left = New;
        else
            Old->Parent->Right = New;
    }

    void RebalanceAfterErase(TreeNodeBase* X, TreeNodeBase* XParent)
    {
        // The paths through X are one black short. A red X makes up for it by turning black after
        // the loop, and at the root the shortage is the same for all paths and so disappears.
        while (X != Root() && IsBlack(X))
        {
            const bool bLeft = X == XParent->Left;
            // The sibling cannot be null: its side has at least one black node more than X's.
            TreeNodeBase* W = bLeft ? XParent->Right : XParent->Left;
            // A red sibling is rotated above the parent, which gives X a black sibling for the
            // cases below.
            if (W->Colour == RED)
            {
                W->Colour = BLACK;
                XParent->Colour = RED;
                if (bLeft) RotateLeft(XParent); else RotateRight(XParent);
                W = bLeft ? XParent->Right : XParent->Left;
            }
            if (IsBlack(W->Left) && IsBlack(W->Right))
            {
                // Taking a black from the sibling's side as well evens the two out and moves the
                // shortage up to the parent.
                W->Colour = RED;
                X = XParent;
                XParent = XParent->Parent;
                continue;
            }
            TreeNodeBase*& Far = bLeft ? W->Right : W->Left;
            if (IsBlack(Far))
            {
                // Only the near nephew is red here. Rotating it outwards gives the sibling a red
                // far child, which the final rotation needs.
                TreeNodeBase* Near = bLeft ? W->Left : W->Right;
                if (Near)
                    Near->Colour = BLACK;
                W->Colour = RED;
                if (bLeft) RotateRight(W); else RotateLeft(W);
                W = bLeft ? XParent->Right : XParent->Left;
            }
            // The final rotation adds a black on the short side and keeps the colour at the top of
            // this subtree, so nothing above it is disturbed and the loop can end.
            W->Colour = XParent->Colour;
            XParent->Colour = BLACK;
            TreeNodeBase* FarNow = bLeft ? W->Right : W->Left;
            if (FarNow)
                FarNow->Colour = BLACK;
            if (bLeft) RotateLeft(XParent); else RotateRight(XParent);
            break;
        }
        if (X)
            X->Colour = BLACK;
    }
};

template<class V, class K, class CI, class Tag, class Less, class KeyOf>
class SacRBTree : public SacRBTreeBase<CI>
{
    typedef SacRBTreeBase<CI> Base;
    typedef typename Base::TreeNodeBase NodeBase;

public:
    struct TreeNode : NodeBase
    {
        V Value;
    };

    class Iterator
    {
    public:
        Iterator(NodeBase* InNode = nullptr) : Node(InNode) {}
        V& operator*() const   { return static_cast<TreeNode*>(Node)->Value; }
        V* operator->() const  { return &static_cast<TreeNode*>(Node)->Value; }
        Iterator& operator++() { Node = Base::Successor(Node); return *this; }
        Iterator& operator--() { Node = Base::Predecessor(Node); return *this; }
        bool operator==(const Iterator& Other) const { return Node == Other.Node; }
        bool operator!=(const Iterator& Other) const { return Node != Other.Node; }
        NodeBase* Node;
    };

    SacRBTree() { this->Init(); }
    SacRBTree(const SacRBTree& Other)
    {
        // The nodes cannot be shared, since their links lead back to the other tree's header; each
        // value gets a node of its own.
        this->Init();
        for (Iterator It = Other.Begin(); It != Other.End(); ++It)
            InsertUnique(*It);
    }
    SacRBTree& operator=(const SacRBTree&) = delete;
    ~SacRBTree() { Clear(); }

    Iterator Begin() const { return Iterator(this->Header.Left); }
    Iterator End() const   { return Iterator(const_cast<NodeBase*>(&this->Header)); }
    uint32_t Size() const  { return this->Count; }

    Iterator Find(const K& Key) const
    {
        // Candidate is the smallest key found so far that is not less than Key, and it matches
        // only if Key is not less than it either. In a tree of 10, 20 and 30, a search for 15
        // stops at 20, and 15 < 20 gives End.
        NodeBase* Candidate = const_cast<NodeBase*>(&this->Header);
        for (NodeBase* X = this->Header.Parent; X;)
        {
            if (Less()(KeyOf()(ValueOf(X)), Key))
                X = X->Right;
            else
            {
                Candidate = X;
                X = X->Left;
            }
        }
        if (Candidate == &this->Header || Less()(Key, KeyOf()(ValueOf(Candidate))))
            return End();
        return Iterator(Candidate);
    }

    SacPair<Iterator, bool> InsertUnique(const V& Value)
    {
        NodeBase* Parent = &this->Header;
        NodeBase* X = this->Header.Parent;
        // In an empty tree the descent does not run: Parent stays the header and bLess stays true,
        // so the value goes in without a comparison.
        bool bLess = true;
        while (X)
        {
            Parent = X;
            bLess = Less()(KeyOf()(Value), KeyOf()(ValueOf(X)));
            X = bLess ? X->Left : X->Right;
        }
        Iterator Before(Parent);
        if (bLess)
        {
            // A new smallest key has no predecessor to compare with.
            if (Before == Begin())
                return Inserted(InternalInsert(X, Parent, Value));
            --Before;
        }
        // Equal keys descend to the right, so a duplicate can only be the node just before the
        // free place. If that node is not less than the new key, the two are equal, and the
        // existing node is answered.
        if (Less()(KeyOf()(ValueOf(Before.Node)), KeyOf()(Value)))
            return Inserted(InternalInsert(X, Parent, Value));
        return SacPair<Iterator, bool>(Before, false);
    }

    void Erase(Iterator Position)
    {
        CI::Assert(Position != End() && Position.Node != nullptr);
        if (Position == End() || !Position.Node)
            return;
        TreeNode* Node = static_cast<TreeNode*>(this->FixupDelete(Position.Node));
        Node->Value.~V();
        CI::Free(Node);
        this->Count--;
    }

    void Clear()
    {
        InternalClear(this->Header.Parent);
        this->Init();
    }

protected:
    static const V& ValueOf(NodeBase* Node) { return static_cast<TreeNode*>(Node)->Value; }

    SacPair<Iterator, bool> Inserted(Iterator Where) const
    {
        // End is what InternalInsert answers when no memory was left.
        return SacPair<Iterator, bool>(Where, Where != End());
    }

    Iterator InternalInsert(NodeBase* X, NodeBase* Parent, const V& Value)
    {
        TreeNode* Z = CI::template Alloc<TreeNode>(1);
        CI::Assert(Z != nullptr);
        if (!Z)
            return End();
        CI::Construct(&Z->Value, Value);
        // The header is tested first because it has no value to compare.
        if (Parent == &this->Header || X || Less()(KeyOf()(Value), KeyOf()(ValueOf(Parent))))
        {
            // For the first node this also sets the leftmost link, as Parent is then the header.
            Parent->Left = Z;
            if (Parent == &this->Header)
            {
                this->Header.Parent = Z;
                this->Header.Right = Z;
            }
            else if (Parent == this->Header.Left)
                this->Header.Left = Z;
        }
        else
        {
            Parent->Right = Z;
            if (Parent == this->Header.Right)
                this->Header.Right = Z;
        }
        Z->Parent = Parent;
        Z->Left = Z->Right = nullptr;
        this->Count++;
        // The rebalancing climbs through the parent links, so the node must be fully linked before
        // it.
        this->FixupInsert(Z);
        return Iterator(Z);
    }

    void InternalClear(NodeBase* X)
    {
        while (X)
        {
            // Recursion takes the right side and the loop the left, so the depth is limited by the
            // height of the tree. Left is read before the node is freed.
            InternalClear(X->Right);
            NodeBase* Left = X->Left;
            static_cast<TreeNode*>(X)->Value.~V();
            CI::Free(static_cast<TreeNode*>(X));
            X = Left;
        }
    }
};

template<class K, class V, class CI, class Tag = TagMarker<0>, class Less = IsLessThanFunctor<K>>
class SacMap : public SacRBTree<SacPair<K, V>, K, CI, Tag, Less, Select1st<SacPair<K, V>>>
{
    typedef SacRBTree<SacPair<K, V>, K, CI, Tag, Less, Select1st<SacPair<K, V>>> Tree;

public:
    // A missing key gets a default value; when that cannot be stored, the
    // answer is a scratch value that no map holds.
    V& operator[](const K& Key)
    {
        typename Tree::Iterator It = this->Find(Key);
        if (It == this->End())
            It = this->InsertUnique(SacPair<K, V>(Key, V())).first;
        if (It == this->End())
        {
            // One object serves all the failed lookups of this map type, and each failure resets
            // it.
            static V Scratch;
            Scratch = V();
            return Scratch;
        }
        return It->second;
    }
};

template<class K, class CI, class Tag = TagMarker<0>, class Less = IsLessThanFunctor<K>>
class SacSet : public SacRBTree<K, K, CI, Tag, Less, SelectSelf<K>>
{
};

template<class T, class CI, class Tag = TagMarker<0>, int N = 0>
class SacVector
{
public:
    SacVector() { Init(); }
    SacVector(const SacVector& Other)
    {
        Init();
        // Reserving the exact size up front keeps the pushes below from reallocating.
        if (Grow(Other.m_ulCount, true))
            for (uint32_t I = 0; I < Other.m_ulCount; I++)
                PushBack(Other.m_pData[I]);
    }
    SacVector& operator=(const SacVector&) = delete;
    ~SacVector() { Clear(); }

    void Init()
    {
        m_ulCapacity = m_ulCount = 0;
        m_pData = nullptr;
    }

    bool Grow(uint32_t Needed, bool bExact)
    {
        if (m_ulCapacity >= Needed)
            return true;
        uint32_t NewCapacity = Needed;
        // Growing by half keeps repeated pushes cheap: a full 8 asked for 9 becomes 12. A capacity
        // of 1 asked for 2 would stay at 1, so there the request itself is used.
        if (!bExact && m_ulCapacity + m_ulCapacity / 2 >= Needed)
            NewCapacity = m_ulCapacity + m_ulCapacity / 2;
        T* NewData = CI::template Alloc<T>(NewCapacity);
        CI::Assert(NewData != nullptr);
        // The old array has not been touched yet, so a failed growth loses no element.
        if (!NewData)
            return false;
        for (uint32_t I = 0; I < m_ulCount; I++)
        {
            // Elements are copied through their constructor and not bitwise, because some, such as
            // the trees above, hold their own address.
            CI::Construct(NewData + I, m_pData[I]);
            m_pData[I].~T();
        }
        CI::Free(m_pData);
        m_pData = NewData;
        m_ulCapacity = NewCapacity;
        return true;
    }

    bool PushBack(const T& Value)
    {
        if (!Grow(m_ulCount + 1, false))
            return false;
        CI::Construct(m_pData + m_ulCount, Value);
        m_ulCount++;
        return true;
    }

    void Clear()
    {
        for (uint32_t I = 0; I < m_ulCount; I++)
            m_pData[I].~T();
        CI::Free(m_pData);
        Init();
    }

    T* Begin() const { return m_pData; }
    T* End() const   { return m_pData + m_ulCount; }
    uint32_t Size() const     { return m_ulCount; }
    uint32_t Capacity() const { return m_ulCapacity; }
    T& operator[](uint32_t I) const { return m_pData[I]; }

private:
    uint32_t m_ulCapacity;
    uint32_t m_ulCount;
    T*       m_pData;
};

// A linear search with ==, which answers Last when nothing matches.
template<class It, class T> It Find(It First, It Last, const T& Value)
{
    for (; First != Last; ++First)
        if (*First == Value)
            return First;
    return Last;
}

} // namespace Lattix

// The allocator object of the wrappers: it carries no state.
struct CHuralPublicAllocator {};

template<class K, class V>
class HuralMap : public Lattix::SacMap<K, V, HuralLattixContainerInterface>
{
public:
    CHuralPublicAllocator m_oAllocator;
    // The destructors of the base classes are not virtual, so a map must not be deleted through a
    // pointer to one of them; the same holds for the set and the vector below.
    virtual ~HuralMap() {}
};

template<class K>
class HuralSet : public Lattix::SacSet<K, HuralLattixContainerInterface>
{
public:
    CHuralPublicAllocator m_oAllocator;
    virtual ~HuralSet() {}
};

template<class T>
class HuralVector : public Lattix::SacVector<T, HuralLattixContainerInterface>
{
public:
    CHuralPublicAllocator m_oAllocator;
    virtual ~HuralVector() {}
};
