/*=============================================================================
    ForwardingVisitors.cpp: the visits that go on to the base class's visit.
=============================================================================*/
#include "TuffaPrivate.h"

namespace tuffa
{

#define TUFFA_FORWARDED(Class, Base)                                                                         \
    void ForwardingVisitor::Visit##Class(Class* object) { Visit##Base(object); }                            \
    void ConstForwardingVisitor::Visit##Class(const Class* object) { Visit##Base(object); }
#include "ForwardedVisits.inl"
#undef TUFFA_FORWARDED

} // namespace tuffa
