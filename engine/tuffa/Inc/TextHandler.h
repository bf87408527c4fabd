/*=============================================================================
    TextHandler.h: an optional hook a host may give a text widget; the run
    drawing tells it the style of each run and of each line it draws.
=============================================================================*/
#pragma once

#include "Font.h"

namespace tuffa
{

class TextHandler
{
public:
    virtual ~TextHandler() {}
    // Before the lines of a run; shadow is null when no shadow is drawn.
    virtual void BeginRun(const Font::Style& /*style*/, const Font::Style* /*shadow*/) {}
    // Before a visible line reached after at most one line break.
    virtual void BeginLine(const Font::Style& /*style*/, const Font::Style* /*shadow*/) {}
    // Before a visible line reached after more than one line break.
    virtual void BeginLineAfterBreaks(const Font::Style& /*style*/, const Font::Style* /*shadow*/) {}
};

} // namespace tuffa
