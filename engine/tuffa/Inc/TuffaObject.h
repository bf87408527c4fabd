/*=============================================================================
    TuffaObject.h: identifiers, the roots of the object model, reference
    counting and visitors.

    Names are never kept at run time: an object carries the CRC-32 of its
    name (Id), and lookups by name hash the name and compare identifiers.
    Every model object accepts the two visitor kinds; an object's Accept
    calls the visitor operation of its own class (double dispatch).
    RefCounted objects die when their last holder lets go; RefPtr holds one
    reference for as long as it points at the object.
=============================================================================*/
#pragma once

#include "TuffaMemory.h"

namespace tuffa
{

#define TUFFA_VISITED(Class) class Class;
#include "VisitedClasses.inl"
#undef TUFFA_VISITED

// ----------------------------------------------------------------------------
// Identifiers.
// ----------------------------------------------------------------------------
class Id
{
public:
    constexpr Id() : m_value(0) {}
    constexpr Id(uint32_t value) : m_value(value) {}

    static Id Hash(const char* name);
    // Takes the low byte of each unit and stops at the first unit whose low byte is 0.
    static Id Hash(const char16_t* name);

    constexpr uint32_t GetValue() const { return m_value; }
    constexpr bool operator==(const Id& other) const { return m_value == other.m_value; }
    constexpr bool operator!=(const Id& other) const { return m_value != other.m_value; }
    constexpr bool operator<(const Id& other) const { return m_value < other.m_value; }

    uint32_t m_value;
};

// ----------------------------------------------------------------------------
// Visitors: one operation per class, each doing nothing in the base.
// ----------------------------------------------------------------------------
class Visitor
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~Visitor() {}
#define TUFFA_VISITED(Class) virtual void Visit##Class(Class*) {}
#include "VisitedClasses.inl"
#undef TUFFA_VISITED
};

class ConstVisitor
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~ConstVisitor() {}
#define TUFFA_VISITED(Class) virtual void Visit##Class(const Class*) {}
#include "VisitedClasses.inl"
#undef TUFFA_VISITED
};

// Visitors whose visit of a derived class goes on to the visit of its base
// (a check box is visited as a button, then as an area): a visitor that
// derives from one overrides a visit once for a whole family of classes.
class ForwardingVisitor : public Visitor
{
public:
#define TUFFA_FORWARDED(Class, Base) void Visit##Class(Class*) override;
#include "ForwardedVisits.inl"
#undef TUFFA_FORWARDED
};

class ConstForwardingVisitor : public ConstVisitor
{
public:
#define TUFFA_FORWARDED(Class, Base) void Visit##Class(const Class*) override;
#include "ForwardedVisits.inl"
#undef TUFFA_FORWARDED
};

// Declares both Accept overrides of a class, calling the operation of its own name.
#define TUFFA_ACCEPTS(Class)                                                      \
public:                                                                           \
    void Accept(::tuffa::Visitor& visitor) override { visitor.Visit##Class(this); } \
    void Accept(::tuffa::ConstVisitor& visitor) const override { visitor.Visit##Class(this); }

// ----------------------------------------------------------------------------
// Roots of the object model.
// ----------------------------------------------------------------------------
class Acceptor
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~Acceptor() {}
    virtual void Accept(Visitor& visitor) = 0;
    virtual void Accept(ConstVisitor& visitor) const = 0;
};

class EngineObject : public Acceptor
{
public:
    // Classes holding data copy their own fields after their base's.
    virtual void CopyFrom(const EngineObject* /*other*/) {}
};

class NamedObject : public EngineObject
{
    TUFFA_ACCEPTS(NamedObject)
public:
    Id GetId() const { return m_id; }
    void SetId(Id id) { m_id = id; }
    void CopyFrom(const EngineObject* other) override;

    Id m_id;
};

class PropertyObject
{
public:
    virtual ~PropertyObject() {}
};

// ----------------------------------------------------------------------------
// Reference counting.
// ----------------------------------------------------------------------------
class RefCounted
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~RefCounted() {}
    void IncRefCount() { ++m_refCount; }
    // A count of 1 or 0 means nobody else holds the object: it dies now.
    void DecRefCount()
    {
        if (m_refCount > 1)
        {
            --m_refCount;
            return;
        }
        delete this;
    }
    uint32_t GetRefCount() const { return m_refCount; }

    uint32_t m_refCount = 0;
};

template <class T>
class RefPtr
{
public:
    RefPtr() : m_ptr(nullptr) {}
    RefPtr(T* ptr) : m_ptr(ptr) { Hold(); }
    RefPtr(const RefPtr& other) : m_ptr(other.m_ptr) { Hold(); }
    RefPtr(RefPtr&& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
    template <class U> RefPtr(const RefPtr<U>& other) : m_ptr(other.Get()) { Hold(); }
    ~RefPtr() { Release(); }

    RefPtr& operator=(const RefPtr& other) { return Assign(other.m_ptr); }
    RefPtr& operator=(T* ptr) { return Assign(ptr); }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            m_ptr = other.m_ptr;
            other.m_ptr = nullptr;
        }
        return *this;
    }

    T* Get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    T* m_ptr;

private:
    void Hold() { if (m_ptr) m_ptr->IncRefCount(); }
    void Release() { if (m_ptr) m_ptr->DecRefCount(); }
    RefPtr& Assign(T* ptr)
    {
        if (ptr)
            ptr->IncRefCount();     // first, so assigning the same object keeps it alive
        Release();
        m_ptr = ptr;
        return *this;
    }
};

} // namespace tuffa
