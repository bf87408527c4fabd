/*=============================================================================
    PackageSamples.h: package descriptions shared by the reader's tests, the
    fuzz target's seeds and the reading benchmark.
=============================================================================*/
#pragma once

#include "PackageWriter.h"

namespace tuffa_writer
{

// Every record kind the tests read back: materials, images with keyframes and
// actions, a single-state text, a rich text with commands, a string table.
WPackage RichDescription();
// Two page instances of page 1000, whose two buttons are neighbours, one shared image.
WPackage TwoInstancesOfOnePage();
// A package of about the given size: pages of keyframed images and texts.
WPackage LargeDescription(size_t bytes);

} // namespace tuffa_writer
