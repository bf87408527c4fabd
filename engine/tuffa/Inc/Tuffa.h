/*=============================================================================
    Tuffa.h: the UI engine. The only header other packages include.

    The engine loads UI packages, animates their elements by keyframes and
    draws everything through the host's Render, MatrixStack and KeyMapper.
    It runs on the game thread only, takes all memory through the host's
    tuffa::Malloc and tuffa::Free, throws nothing and logs nothing.
=============================================================================*/
#pragma once

// Memory, identifiers and the object model.
#include "TuffaMemory.h"
#include "TuffaObject.h"
#include "Geometry.h"

// Drawing context, host interfaces and shared services.
#include "Display.h"
#include "Services.h"
#include "FileName.h"

// Packages, elements, states and what runs on them.
#include "Package.h"
#include "Handler.h"
#include "Action.h"
#include "TimingStrategy.h"
#include "Element.h"
#include "Focusable.h"
#include "Page.h"
#include "State.h"
#include "TextCommand.h"
#include "TextLayout.h"
#include "Widgets.h"
#include "Actions.h"
#include "Font.h"
#include "TextHandler.h"
#include "Factory.h"
#include "Util.h"
#include "TuffaEngine.h"
#include "TextCommands.h"
#include "Serialize.h"
#include "LinkVisitors.h"
#include "Duplicate.h"
#include "BinaryLoadVisitor.h"
